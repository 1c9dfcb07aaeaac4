// One full poll cycle of a 100-query debug list against the virtual controller on a pty, pacing its
// bytes at 19200 baud and replying at once. The floor is the wire time of the queries and their
// replies at 10 bits a byte; the counter "x_piso" is the cycle's time over that floor. Argument 0 runs
// the same cycle unpaced: what is left is the two programs' own time.

#include "ide/link/depurador.h"
#include "ide/link/qt/porta_qt.h"
#include "tools/controlador_virtual/servidor_pty.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

using namespace korvel;
using namespace korvel::compilado;
using namespace korvel::link;
using namespace korvel::ferramentas;

namespace {

std::string q(const char* letras, int n) {
    return std::string{letras[0], letras[1], static_cast<char>(n), '\r'};
}

// A list as a compiled ladder gives it: inputs, outputs, relays, timers, counters, memories.
TListaConsultas lista_100() {
    TListaConsultas l;
    int k = 1;
    l[k++] = "VI\r";
    l[k++] = "VQ\r";
    for (int n = 1; n <= 30; ++n)
        l[k++] = q("VR", n);
    for (int n = 1; n <= 10; ++n) {
        l[k++] = q("CT", n);
        l[k++] = q("TA", n);
        l[k++] = q("CC", n);
        l[k++] = q("CA", n);
    }
    for (int n = 1; n <= 28; ++n)
        l[k++] = q("RM", n);
    return l;
}

void BM_CicloDeDepuracao(benchmark::State& st) {
    int argc = 1;
    char nome[] = "bench_depuracao";
    char* argv[] = {nome, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    (void)app;
    QTemporaryDir dir;
    const std::filesystem::path pasta = dir.path().toStdString();
    Configuracao c;
    c.modelo = 5;
    auto cv = std::make_unique<ControladorVirtual>(c);
    const bool ritmo = st.range(0) != 0;
    ServidorPty vc(std::move(cv), OpcoesServidor{pasta / "ttyVC0", {}, ritmo});
    std::string erro;
    if (!vc.abre(erro)) {
        st.SkipWithError(erro.c_str());
        return;
    }
    vc.inicia();

    qt::PortaSerialQt porta(pasta);
    porta.define_nome("ttyVC0");
    RelogioSistema relogio;
    Enlace enlace(porta, relogio);
    TabelasDepuracao tabelas;
    Depurador depurador(enlace, tabelas);
    FaixasDepuracao f;
    f.entradas = {std::pair{1, 8}, std::pair{0, 0}, std::pair{0, 0}};
    f.saidas = 6;
    depurador.define_faixas(f);
    const TListaConsultas lista = lista_100();
    depurador.define_lista(lista);
    long bytes = 0;
    porta.ao_receber = [&] {
        std::string b = porta.le();
        bytes += static_cast<long>(b.size());
        enlace.acrescenta(b);
    };
    QTimer timer4;
    timer4.setInterval(intervalo_depuracao_ms);
    QObject::connect(&timer4, &QTimer::timeout, [&] { depurador.Timer4Timer(); });

    double segundos = 0, piso = 0;
    for (auto _ : st) {
        if (depurador.liga()) {
            st.SkipWithError("a porta não abriu");
            return;
        }
        bytes = 0;
        const auto inicio = std::chrono::steady_clock::now();
        depurador.Timer4Timer(); // the first query leaves at once
        timer4.start();
        while (depurador.respostas() < 100 && depurador.reinicios() == 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
        timer4.stop();
        depurador.desliga();
        if (depurador.reinicios() != 0) {
            st.SkipWithError("a reply was lost");
            return;
        }
        long bytes_consultas = 0;
        for (int k = 1; k <= 100; ++k)
            bytes_consultas += static_cast<long>(lista[k].size());
        segundos += s;
        piso += static_cast<double>(bytes_consultas + bytes) * 10.0 / 19200.0;
        st.SetIterationTime(s);
    }
    st.counters["piso_ms"] = benchmark::Counter(piso * 1000.0 / static_cast<double>(st.iterations()));
    st.counters["ciclo_ms"] = benchmark::Counter(segundos * 1000.0 / static_cast<double>(st.iterations()));
    st.counters["x_piso"] = benchmark::Counter(segundos / piso);
}
BENCHMARK(BM_CicloDeDepuracao)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
