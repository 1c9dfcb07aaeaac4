#pragma once
// Runs a program of ours as a child and watches it: how long it takes, what it says on stderr and how
// much memory it holds. For inputs that might make a program wait for ever or grow without limit:
// the child is stopped at the limits, so such a fault fails the test instead of hanging it or the
// machine.

#include <chrono>
#include <string>
#include <vector>

namespace korvel::teste {

struct LimitesProcesso {
    std::chrono::milliseconds tempo{10000};
    long memoria_kb = 0; // resident size at which the child is stopped; 0: no limit
    std::string espera;  // stop the child as soon as this shows on its stderr
};

struct FimProcesso {
    bool saiu = false;          // ended on its own within the limits
    int codigo = -1;            // its exit code, when it `saiu`
    bool achou = false;         // `espera` showed on stderr
    bool estourou = false;      // stopped for passing the memory limit
    long memoria_maxima_kb = 0; // its largest resident size
    std::string erros;          // what it wrote on stderr
};

// `ambiente`: "NAME=value" entries added to this process's environment.
FimProcesso executa_limitado(const std::vector<std::string>& argv, const std::vector<std::string>& ambiente,
                             const LimitesProcesso& limites);

} // namespace korvel::teste
