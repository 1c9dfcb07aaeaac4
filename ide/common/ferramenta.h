#pragma once
// Runs of outside tools (make, the USB models' build script, avrdude, the USB writer). A run is an
// argument list and a working folder, never a command line: no shell ever sees a port name or a
// folder. The end is reported later through a callback, so the window keeps working meanwhile.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace korvel {

struct ExecucaoFerramenta {
    // argv[0] names the program (found on PATH when it holds no '/'); each further element reaches
    // the program as one argument, verbatim.
    std::vector<std::string> argv;
    std::filesystem::path pasta; // working folder; empty keeps the caller's own
    bool operator==(const ExecucaoFerramenta&) const = default;
};

struct FimFerramenta {
    enum class Como {
        saiu,        // ended on its own; `codigo` is its exit code
        caiu,        // killed by a signal or crashed
        nao_iniciou, // could not start: missing program, bad folder, empty argument list
    };
    Como como = Como::nao_iniciou;
    // Exit code when `saiu`; -1 otherwise, so a caller that only compares codes sees a failure.
    int codigo = -1;
    // Why it could not start or how it fell, for a message; empty when it exited.
    std::string detalhe;
    // The last few KiB of what the tool printed (stdout and stderr merged), for error messages.
    std::string saida;

    bool sucesso() const { return como == Como::saiu && codigo == 0; }

    static FimFerramenta saida_com(int codigo) { return {Como::saiu, codigo, {}, {}}; }
    static FimFerramenta falha_inicio(std::string detalhe) {
        return {Como::nao_iniciou, -1, std::move(detalhe), {}};
    }
};

class ToolRunner {
public:
    using AoTerminar = std::function<void(const FimFerramenta&)>;

    virtual ~ToolRunner() = default;
    // Starts the run. `ao_terminar` is called exactly once, always later from the event loop and
    // never from inside `inicia` (callers are state machines that must not be re-entered). A run
    // that cannot start reports `nao_iniciou` the same way.
    virtual void inicia(const ExecucaoFerramenta& execucao, AoTerminar ao_terminar) = 0;
    // Runs started and not yet reported.
    virtual int em_andamento() const = 0;
};

} // namespace korvel
