#pragma once
// The waiting counterpart of ToolRunner (ferramenta.h), for programs with no event loop: the
// simavr harness and the tests that build firmware. Same rule: an argument list and a working
// folder, never a command line.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {

struct SaidaProcesso {
    int codigo = -1;   // exit code; -1 when it could not run or did not exit on its own
    std::string saida; // everything written to stdout and stderr, merged
};

// Runs `argv` in `pasta` and waits for it. argv[0] is found on PATH when it holds no '/'.
SaidaProcesso executa_e_espera(const std::vector<std::string>& argv, const std::filesystem::path& pasta);

// Whether an executable of that name is on PATH.
bool no_path(std::string_view nome);

} // namespace korvel
