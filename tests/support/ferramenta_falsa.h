#pragma once
// A tool runner for tests: records every run and ends it only when the test says so.

#include "ide/common/ferramenta.h"

#include <vector>

namespace korvel {

class FakeToolRunner : public ToolRunner {
public:
    void inicia(const ExecucaoFerramenta& execucao, AoTerminar ao_terminar) override;
    int em_andamento() const override { return static_cast<int>(pendentes_.size()); }

    // Every run asked for, in order, also those already ended.
    const std::vector<ExecucaoFerramenta>& execucoes() const { return execucoes_; }

    // Ends the oldest pending run with `fim`; false when none is pending.
    bool termina(const FimFerramenta& fim);
    bool termina(int codigo) { return termina(FimFerramenta::saida_com(codigo)); }

private:
    struct Pendente {
        ExecucaoFerramenta execucao;
        AoTerminar ao_terminar;
    };
    std::vector<ExecucaoFerramenta> execucoes_;
    std::vector<Pendente> pendentes_;
};

} // namespace korvel
