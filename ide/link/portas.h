#pragma once
// Serial port detection and the port dialog's rules (TForm9).
//
// The present ports are read fresh at every opening of the dialog:
// - from the kernel's tty class (/sys/class/tty): every terminal backed by a device driver (it has a
//   "device" link: USB adapters, CDC devices, on-board and SoC UARTs, Bluetooth), but a ttyS* only when
//   its "type" names a real UART (the kernel lists ttyS0..31 even without one). Consoles and
//   pseudo-terminals have no driver behind them and are never listed from here;
// - when ports are opened under a device folder other than /dev, also every entry of that folder that
//   is a terminal, or a link to one, so a port placed there can be chosen.
// Only names the port file can hold are listed. Detection never throws: a source that cannot be read
// gives fewer ports.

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

// The ports present, in natural order (ttyS2 before ttyS10), each name once. `raiz` is the tty class
// folder, `pasta` the device folder where port names resolve, `drivers` the kernel's table of terminal
// drivers (which tells a terminal by its device numbers without opening it).
std::vector<TInfoPorta> enumera_portas(const std::filesystem::path& raiz = "/sys/class/tty",
                                       const std::filesystem::path& pasta = "/dev",
                                       const std::filesystem::path& drivers = "/proc/tty/drivers") noexcept;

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
