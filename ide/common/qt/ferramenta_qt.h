#pragma once
// The tool runner on QProcess: each run is its own process, started from its argument list with no
// shell, stdin closed; its end arrives from the event loop.

#include "ide/common/ferramenta.h"

#include <QObject>

namespace korvel {

class QProcessToolRunner : public ToolRunner {
public:
    QProcessToolRunner();
    // Kills what still runs; those runs are never reported.
    ~QProcessToolRunner() override;
    QProcessToolRunner(const QProcessToolRunner&) = delete;
    QProcessToolRunner& operator=(const QProcessToolRunner&) = delete;

    void inicia(const ExecucaoFerramenta& execucao, AoTerminar ao_terminar) override;
    int em_andamento() const override { return em_andamento_; }

    // How much of a tool's output is kept for messages.
    static constexpr std::size_t limite_saida = 8192;

private:
    // Parent of the processes and receiver of the deferred reports: both go with it.
    QObject contexto_;
    int em_andamento_ = 0;
};

// Starts the run and waits for its end while the event loop keeps running (timers, input).
FimFerramenta executa_processo_e_espera(ToolRunner& runner, const ExecucaoFerramenta& execucao);

} // namespace korvel
