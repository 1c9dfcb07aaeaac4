#include "tests/support/ferramenta_falsa.h"

#include <utility>

namespace korvel {

void FakeToolRunner::inicia(const ExecucaoFerramenta& execucao, AoTerminar ao_terminar) {
    execucoes_.push_back(execucao);
    pendentes_.push_back({execucao, std::move(ao_terminar)});
}

bool FakeToolRunner::termina(const FimFerramenta& fim) {
    if (pendentes_.empty()) return false;
    // Taken out first: the callback may start the next run.
    Pendente p = std::move(pendentes_.front());
    pendentes_.erase(pendentes_.begin());
    if (p.ao_terminar) p.ao_terminar(fim);
    return true;
}

} // namespace korvel
