#pragma once
// Serial port detection and the port dialog's rules (TForm9).
//
// The present ports are read fresh from the kernel's tty class (/sys/class/tty) at every opening of
// the dialog: on-board UARTs (ttyS* whose "type" names a real UART; the kernel lists ttyS0..31 even
// without one), USB serial adapters (ttyUSB*) and USB CDC devices (ttyACM*). Consoles and
// pseudo-terminals are never ports. Detection never throws: a source that cannot be read gives fewer
// ports.

#include "ide/common/mensagem.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvel::link {

inline constexpr const char* texto_selecione_porta = "Selecione a Porta";

struct TInfoPorta {
    std::string nome;      // "ttyUSB0", as the port file and the dialog hold it
    std::string descricao; // for a tooltip; may be empty
    bool operator==(const TInfoPorta&) const = default;
};

// The ports present, in natural order (ttyS2 before ttyS10). `raiz` is the tty class folder.
std::vector<TInfoPorta> enumera_portas(const std::filesystem::path& raiz = "/sys/class/tty") noexcept;

// Compares names with their digit runs read as numbers.
bool ordem_natural(std::string_view a, std::string_view b);

// The port search (Button3Click): "Selecione a Porta" then the names; the current port is selected
// when present (the first item equal to it regardless of case), else the placeholder.
struct ListaPortas {
    std::vector<std::string> itens;
    std::vector<std::string> descricoes; // one per item, empty for the placeholder
    int selecionado = 0;
};
ListaPortas busca_portas(const std::vector<TInfoPorta>& portas, std::string_view porta_atual);

// A pick in the list (ComboBox1Change): the new port name to set and save, or nothing for the
// placeholder; a name the port file cannot hold is refused with the message.
struct EscolhaPorta {
    std::optional<std::string> nome;
    std::optional<Mensagem> recusa;
};
EscolhaPorta escolhe_porta(const ListaPortas& lista, int indice);

} // namespace korvel::link
