/*
 * Starts each tool as a QProcess child of contexto_ and sends every way a run can end (a bad
 * request, a failure to start, an exit, a crash) through reporta, which marks the shared Corrida
 * as reported and queues the callback on contexto_. The callback thus runs at most once per run
 * and from the event loop; em_andamento_ rises in inicia and falls only when that queued callback
 * runs. executa_processo_e_espera turns this into a wait by running a local event loop until the
 * callback quits it.
 */
#include "ide/common/qt/ferramenta_qt.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QProcess>
#include <QStringList>

#include <memory>
#include <optional>
#include <system_error>
#include <utility>

namespace korvel {

namespace {

// One run's bookkeeping, shared by its signal handlers.
struct Corrida {
    ToolRunner::AoTerminar ao_terminar;
    std::string saida;
    bool reportada = false;
};

// Keeps only the last limite_saida bytes, dropping the oldest: with 8192 kept and 100 more
// arriving, the first 100 go.
void guarda_saida(Corrida& c, const QByteArray& novos) {
    c.saida.append(novos.constData(), static_cast<std::size_t>(novos.size()));
    if (c.saida.size() > QProcessToolRunner::limite_saida)
        c.saida.erase(0, c.saida.size() - QProcessToolRunner::limite_saida);
}

} // namespace

QProcessToolRunner::QProcessToolRunner() = default;

QProcessToolRunner::~QProcessToolRunner() {
    for (QProcess* p : contexto_.findChildren<QProcess*>(Qt::FindDirectChildrenOnly)) {
        // Disconnecting first keeps the finished handler, and with it a report, from running for a
        // process killed here.
        p->disconnect();
        if (p->state() != QProcess::NotRunning) {
            p->kill();
            p->waitForFinished(2000);
        }
    }
}

void QProcessToolRunner::inicia(const ExecucaoFerramenta& execucao, AoTerminar ao_terminar) {
    ++em_andamento_;
    auto corrida = std::make_shared<Corrida>();
    corrida->ao_terminar = std::move(ao_terminar);

    // Always delivered from the event loop, never from inside inicia.
    auto reporta = [this, corrida](FimFerramenta fim) {
        if (corrida->reportada) return;
        corrida->reportada = true;
        QMetaObject::invokeMethod(
            &contexto_,
            [this, corrida, fim = std::move(fim)]() mutable {
                // Decrementing here rather than in reporta keeps the run counted until its
                // callback has run.
                --em_andamento_;
                fim.saida = std::move(corrida->saida);
                if (corrida->ao_terminar) corrida->ao_terminar(fim);
            },
            Qt::QueuedConnection);
    };

    // Even these early refusals go through reporta, so the callback never runs inside inicia.
    if (execucao.argv.empty() || execucao.argv.front().empty()) {
        reporta(FimFerramenta::falha_inicio("nenhum programa a executar"));
        return;
    }
    if (!execucao.pasta.empty()) {
        std::error_code ec;
        if (!std::filesystem::is_directory(execucao.pasta, ec)) {
            reporta(FimFerramenta::falha_inicio("pasta inexistente: " + execucao.pasta.string()));
            return;
        }
    }

    auto* processo = new QProcess(&contexto_);
    QStringList argumentos;
    for (std::size_t i = 1; i < execucao.argv.size(); ++i)
        argumentos << QString::fromStdString(execucao.argv[i]);
    processo->setProgram(QString::fromStdString(execucao.argv.front()));
    processo->setArguments(argumentos);
    if (!execucao.pasta.empty())
        processo->setWorkingDirectory(QString::fromStdString(execucao.pasta.string()));
    processo->setProcessChannelMode(QProcess::MergedChannels);
    // A tool that asks something must not wait for an answer nobody types.
    processo->setStandardInputFile(QProcess::nullDevice());

    QObject::connect(processo, &QProcess::readyReadStandardOutput, processo,
                     [processo, corrida] { guarda_saida(*corrida, processo->readAllStandardOutput()); });
    // The user reads these; Qt's own texts are English.
    QObject::connect(processo, &QProcess::errorOccurred, processo,
                     [processo, reporta, programa = execucao.argv.front()](QProcess::ProcessError erro) {
                         // On FailedToStart Qt emits no finished, so this handler reports and
                         // frees the process itself.
                         if (erro != QProcess::FailedToStart) return; // the end comes by `finished`
                         reporta(
                             FimFerramenta::falha_inicio("não foi possível iniciar " + programa +
                                                         " (não encontrado ou sem permissão de execução)"));
                         processo->deleteLater();
                     });
    QObject::connect(processo, &QProcess::finished, processo,
                     [processo, corrida, reporta](int codigo, QProcess::ExitStatus status) {
                         // Output still buffered when the process ends is read here, before the
                         // result is built.
                         guarda_saida(*corrida, processo->readAllStandardOutput());
                         FimFerramenta fim;
                         if (status == QProcess::NormalExit) {
                             fim = FimFerramenta::saida_com(codigo);
                         } else {
                             // A crash has no exit code to give, hence -1.
                             fim.como = FimFerramenta::Como::caiu;
                             fim.codigo = -1;
                             fim.detalhe = "o programa terminou de forma anormal";
                         }
                         reporta(std::move(fim));
                         processo->deleteLater();
                     });
    processo->start(QIODevice::ReadOnly);
}

FimFerramenta executa_processo_e_espera(ToolRunner& runner, const ExecucaoFerramenta& execucao) {
    std::optional<FimFerramenta> fim;
    QEventLoop laco;
    runner.inicia(execucao, [&](const FimFerramenta& f) {
        fim = f;
        laco.quit();
    });
    // A runner that reported from inside inicia has already set fim and called quit, which does
    // nothing on a loop not yet running; exec would then wait forever, hence the check.
    if (!fim) laco.exec();
    return *fim;
}

} // namespace korvel
