// The frame codec on what the simulation sends most: one tick publishes the output text 200 times,
// growing to 200 bits and 100 memory groups.

#include "bench/textos_tique.h"
#include "ponte/quadro.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace korvel::ponte;
using korvel::bench::textos_de_um_tique;

namespace {

void BM_CodificaTique(benchmark::State& st) {
    const auto textos = textos_de_um_tique();
    std::string saida;
    for (auto _ : st) {
        saida.clear();
        for (const auto& t : textos)
            codifica_em(saida, Mensagem{Tipo::dados, "enviadde", texto_para_cliente(t)});
        benchmark::DoNotOptimize(saida.data());
    }
    st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * saida.size()));
    st.counters["quadros/s"] =
        benchmark::Counter(static_cast<double>(st.iterations() * textos.size()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CodificaTique);

// Decoding as a socket hands the bytes over: in chunks that cut frames anywhere.
void BM_DecodificaTique(benchmark::State& st) {
    const auto textos = textos_de_um_tique();
    std::string fluxo;
    for (const auto& t : textos)
        codifica_em(fluxo, Mensagem{Tipo::dados, "enviadde", texto_para_cliente(t)});
    const auto pedaco = static_cast<std::size_t>(st.range(0));
    for (auto _ : st) {
        Decodificador d;
        std::size_t n = 0;
        for (std::size_t i = 0; i < fluxo.size(); i += pedaco) {
            d.alimenta(std::string_view(fluxo).substr(i, pedaco));
            while (auto m = d.proxima())
                n += m->texto.size();
        }
        benchmark::DoNotOptimize(n);
    }
    st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * fluxo.size()));
}
BENCHMARK(BM_DecodificaTique)->Arg(512)->Arg(65536);

} // namespace
