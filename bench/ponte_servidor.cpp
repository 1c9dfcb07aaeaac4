// One simulation tick through the server: 200 settings of the output text handed to hot-linked
// clients, then the clients read it all. What the scan pays is the first part; the whole round
// shows that the link keeps up with a 16 ms tick.

#include "bench/servidor_ponte.h"
#include "bench/textos_tique.h"
#include "ponte/qt/cliente.h"
#include "ponte/qt/servidor.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

using namespace korvel::ponte;
using korvel::bench::garante_aplicacao;
using korvel::bench::inicia_servidor_korvel;
using korvel::bench::textos_de_um_tique;

namespace {

void BM_TiqueParaClientes(benchmark::State& st) {
    garante_aplicacao("bench_ponte_servidor");
    QTemporaryDir dir;
    const std::string pasta = dir.path().toStdString() + "/p";
    const auto servidor = inicia_servidor_korvel(pasta);
    if (!servidor) {
        st.SkipWithError("servidor não iniciou");
        return;
    }
    Servidor& s = *servidor;
    const auto n_clientes = static_cast<int>(st.range(0));
    std::vector<std::unique_ptr<Cliente>> clientes;
    std::size_t recebidos = 0;
    for (int i = 0; i < n_clientes; ++i) {
        auto c = std::make_unique<Cliente>(pasta);
        QObject::connect(c.get(), &Cliente::dados,
                         [&](const std::string&, const std::string&) { ++recebidos; });
        if (!c->conecta("Korvel1|Editor LADDER >>> KORVEL1") || !c->advise("enviadde")) {
            st.SkipWithError("cliente não conectou");
            return;
        }
        clientes.push_back(std::move(c));
    }
    QCoreApplication::processEvents();
    const auto textos = textos_de_um_tique();
    for (auto _ : st) {
        recebidos = 0;
        for (const auto& t : textos)
            s.define_texto("enviadde", t);
        const std::size_t esperado = textos.size() * clientes.size();
        while (recebidos < esperado)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    st.counters["textos/s"] = benchmark::Counter(
        static_cast<double>(st.iterations() * textos.size() * clientes.size()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TiqueParaClientes)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

} // namespace
