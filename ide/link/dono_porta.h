#pragma once
// Who holds the serial port. Every road that talks to the controller asks here before it opens the
// port and lets go when it ends; while one holds it, the others are refused with a message, so no
// road writes into another's exchange or closes the port under it.
//
// The roads hold the port for these stretches:
// - the write, from "Conecta / Grava PLC" through the probe, the sequencer, the download or the tool
//   to its last step;
// - the recovery, from "Conectar" to the wizard's close;
// - debugging, while it is on;
// - a MODBUS button, until its read ends or its port closes;
// - the probe of "Configurar Hardware", while it runs. A port it leaves open is held by nobody.
// The write's own probe runs inside the write: the write lets it in while its model dialog is up.

#include "ide/common/mensagem.h"

#include <optional>
#include <string>

namespace korvel::link {

enum class UsoPorta { gravacao, recuperacao, depuracao, modbus, sonda };

class DonoPorta {
public:
    // Granted when nobody holds the port, when `uso` holds it already, or when the holder has let
    // `uso` in; otherwise the refusal to show, and nothing changes.
    std::optional<Mensagem> toma(UsoPorta uso);
    // Lets go when `uso` holds the port; a road let in by the holder changes nothing.
    void solta(UsoPorta uso);
    // The holder lets one other road use the port under it (none: nobody).
    void admite(UsoPorta dono, std::optional<UsoPorta> convidado);

    std::optional<UsoPorta> dono() const { return dono_; }
    bool livre() const { return !dono_; }

private:
    std::optional<UsoPorta> dono_;
    std::optional<UsoPorta> convidado_;
};

// "A porta de comunicação está em uso (<holder>).\rAguarde o fim antes de <what was asked>."
Mensagem recusa_porta(UsoPorta dono, UsoPorta pedido);

} // namespace korvel::link
