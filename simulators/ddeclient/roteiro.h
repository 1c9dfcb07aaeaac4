#pragma once
// The test hook's script: user events for a simulator, one a line, "time control event", the time in
// milliseconds from the first showing of the window. "#" starts a comment line; blank lines are skipped.
// The format is told in simulators/README.md.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvel::simuladores {

// The variable that names the script file; the view state goes to the same name + ".estado".
inline constexpr const char* variavel_roteiro = "KORVEL_SIMULADOR_ROTEIRO";

struct EventoRoteiro {
    int tempo_ms = 0;
    std::string controle; // a design name, "janela" or "caixa"
    std::string evento;   // pressiona, solta, clica, duplo_clique, pressiona_direito, solta_direito,
                          // desativa, esconde, fecha; for "caixa" the button: OK, Cancel, Yes, No
};

struct Roteiro {
    std::vector<EventoRoteiro> eventos; // in file order, times not decreasing
    std::string erro;                   // the first bad line, with its number; nothing is run then
};

Roteiro le_roteiro(std::string_view texto);

// The longest script read; a test's scripts are a few lines.
inline constexpr std::size_t limite_roteiro = 1 << 20;

// The script file, read through the common reader (regular files only, never waiting on a pipe, at
// most `limite_roteiro` bytes). One that cannot be read gives no events and says why in `erro`.
Roteiro le_arquivo_roteiro(const std::filesystem::path& caminho);

// Control bytes in a caption written as \r, \n, \t, \\ and \xHH, so each state entry is one line.
std::string escapa_linha(std::string_view texto);

} // namespace korvel::simuladores
