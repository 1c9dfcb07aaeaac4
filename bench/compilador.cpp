// Analysis, reduction and C generation of a full 350-row program.

#include "ide/compiler/compilador.h"

#include <benchmark/benchmark.h>

using namespace korvel::compiler;
using korvel::editor::LadderProgram;
using korvel::editor::TTipoElemento;

namespace {

LadderProgram programa_cheio() {
    // 175 two-row seal-in rungs: five contacts in series, a parallel contact, a coil. Operands stay
    // within what the smallest firmware tables hold, so any model compiles it.
    LadderProgram p;
    for (int r = 1; r < 350; r += 2) {
        for (int c = 1; c <= 6; ++c) {
            auto& cel = p.celula(c, r);
            cel.tipo = c == 6 ? TTipoElemento::H : (c % 2 ? TTipoElemento::NA : TTipoElemento::NF);
            if (c < 6) cel.operando = "I" + std::to_string(1 + (c + r) % 20);
        }
        auto& saida = p.celula(7, r);
        saida.tipo = TTipoElemento::B;
        saida.operando = "Q" + std::to_string(1 + r % 20);
        auto& ramo = p.celula(1, r + 1);
        ramo.tipo = TTipoElemento::NA;
        ramo.operando = saida.operando;
        p.celula(1, r).ligacao_vertical = true;
    }
    return p;
}

void BM_CompilaProgramaCheio(benchmark::State& state) {
    const LadderProgram p = programa_cheio();
    for (auto _ : state) {
        auto r = compila(p, 24);
        if (r.erro) state.SkipWithError(r.erro->mensagem.texto.c_str());
        benchmark::DoNotOptimize(r.linhas_plc.data());
    }
}
BENCHMARK(BM_CompilaProgramaCheio)->Unit(benchmark::kMillisecond);

} // namespace
