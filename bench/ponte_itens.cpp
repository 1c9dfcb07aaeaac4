// The scan's tick on a full 350-row program with the bridge publishing its 200 output texts, with
// no client and with four simulators hot-linked. What the tick pays is timed; the clients' lag is
// the time from the tick's end until all four hold its last text (read on the same thread).

#include "ide/compiler/compilador.h"
#include "ide/simulation/qt/ponte_dde.h"
#include "ponte/qt/cliente.h"
#include "tests/compiler/construtor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace korvel::simulation;

namespace {

void BM_TickComPonte(benchmark::State& st) {
    int argc = 1;
    char nome[] = "bench_ponte_itens";
    char* argv[] = {nome, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    (void)app;

    QTemporaryDir dir;
    const std::string pasta = dir.path().toStdString() + "/p";
    TabelasSimulacao tabelas;
    MonitorMemorias monitor(tabelas);
    korvel::editor::LadderProgram programa;
    korvel::editor::LiveView vista;
    korvel::ponte::OpcoesServidor opcoes;
    opcoes.pasta = pasta;
    qt::PonteDde ponte(tabelas, monitor, opcoes);
    if (ponte.inicia()) {
        st.SkipWithError("ponte não iniciou");
        return;
    }
    // Every row a rung: two contacts in series driving a Q or an R.
    for (int r = 1; r <= korvel::editor::num_linhas; ++r) {
        // Appended, not concatenated: g++ 12 warns falsely on "x" + std::string at -O2.
        std::string a = "I", b = "/R", saida = r % 2 ? "Q" : "R";
        a += std::to_string(r % 100 + 1);
        b += std::to_string((r * 7) % 100 + 1);
        saida += std::to_string(r % 100 + 1);
        korvel::compiler::teste::linha(programa, r, {a, b, "-", "-", "-", "-", saida});
    }
    // Model 47 (an ATmega644P) holds every operand range the simulation knows.
    const auto compilado = korvel::compiler::compila(programa, 47);
    if (compilado.erro) {
        st.SkipWithError(compilado.erro->mensagem.texto.c_str());
        return;
    }
    Varredura varredura(tabelas, monitor, programa, vista, &ponte);
    varredura.carrega(compilado.expressoes, 47);
    varredura.SpeedButton11Click();

    std::vector<std::unique_ptr<korvel::ponte::Cliente>> clientes;
    std::size_t completos = 0;
    for (int i = 0; i < st.range(0); ++i) {
        auto c = std::make_unique<korvel::ponte::Cliente>(pasta);
        QObject::connect(c.get(), &korvel::ponte::Cliente::dados,
                         [&](const std::string&, const std::string& t) {
                             if (t.size() > 400) ++completos; // the tick's last text: every "M" group
                         });
        if (!c->conecta(std::string(servico_dde) + "|" + topico_dde) || !c->advise(item_enviadde)) {
            st.SkipWithError("cliente não conectou");
            return;
        }
        clientes.push_back(std::move(c));
    }
    QCoreApplication::processEvents();
    // Memories with a few digits so the text has its usual length.
    for (int k = 1; k <= 100; ++k)
        monitor.escreve_valor(k, k * 37 - 1000);

    double atraso_total = 0, atraso_maximo = 0;
    QElapsedTimer relogio;
    for (auto _ : st) {
        varredura.tick();
        if (clientes.empty()) continue;
        st.PauseTiming();
        relogio.start();
        completos = 0;
        while (completos < clientes.size())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const double atraso = static_cast<double>(relogio.nsecsElapsed()) / 1000.0;
        atraso_total += atraso;
        atraso_maximo = std::max(atraso_maximo, atraso);
        st.ResumeTiming();
    }
    if (!clientes.empty()) {
        st.counters["atraso_medio_us"] = atraso_total / static_cast<double>(st.iterations());
        st.counters["atraso_maximo_us"] = atraso_maximo;
    }
}
BENCHMARK(BM_TickComPonte)->ArgName("clientes")->Arg(0)->Arg(4)->Unit(benchmark::kMicrosecond);

} // namespace
