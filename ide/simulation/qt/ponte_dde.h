#pragma once
// Korvel1's side of the bridge: the service "Korvel1" with the main window's topic, the output item
// "enviadde" and the 400 value items whose pokes go to the simulation tables. Publishing never waits
// for a client.

#include "ide/simulation/itens_dde.h"
#include "ide/simulation/varredura.h"
#include "ponte/qt/servidor.h"

#include <QObject>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace korvel::simulation::qt {

class PonteDde : public QObject, public SaidaPublicacao {
    Q_OBJECT
public:
    // The items are created here, before any client can come: "enviadde" empty, the others "0".
    PonteDde(TabelasSimulacao& tabelas, MonitorMemorias& monitor, ponte::OpcoesServidor opcoes = {},
             QObject* parent = nullptr);
    ~PonteDde() override;

    // Offers the service. When another Korvel1 holds it, or it cannot be offered for a reason other
    // than its folder, returns the notice to show; an unusable folder is told at every switch-on of
    // the simulation instead (aviso_ao_ligar). Without the service the items still take the scan's
    // texts, which then reach nobody.
    std::optional<Mensagem> inicia();
    bool ativa() const { return servidor_->ativo(); }

    // A new text of "enviadde", handed to every hot link in order.
    void publica(std::string_view texto) override;
    // While the socket folder keeps the service away: what is wrong with it and how to pick another.
    std::optional<Mensagem> aviso_ao_ligar() const override;
    // The program ends: "fim" to the clients, on which every simulator ends; then the service goes
    // away.
    void encerra();

    ponte::Servidor& servidor() { return *servidor_; }

signals:
    // A poke changed an input, an output or a memory field: what shows them may repaint.
    void tabelas_mudaram();

private:
    void trata_poke(const std::string& item, const std::string& texto);

    TabelasSimulacao& tabelas_;
    MonitorMemorias& monitor_;
    std::unique_ptr<ponte::Servidor> servidor_;
    std::optional<Mensagem> aviso_pasta_;
};

} // namespace korvel::simulation::qt
