// Analysis, reduction and C generation of a full 350-row program, and of the largest rung the grid
// holds.

#include "ide/compiler/compilador.h"
#include "ide/compiler/reducao.h"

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

// One rung over all 350 rows, a contact in every condition cell, rows joined at columns 3 and 6. With
// `cauda_morta` its last two rows are fed from the rail but reach nothing, and the row above them stops
// at its first join: the rung is then folded from its circuit.
LadderProgram rung_mais_largo(bool cauda_morta) {
    using korvel::editor::num_linhas;
    LadderProgram p;
    for (int r = 1; r <= num_linhas; ++r) {
        for (int c = 1; c <= 6; ++c) {
            auto& cel = p.celula(c, r);
            cel.tipo = (r + c) % 5 == 0 ? TTipoElemento::NF : TTipoElemento::NA;
            cel.operando = "I1";
            cel.ligacao_vertical = r < num_linhas && (c == 3 || c == 6);
        }
    }
    p.celula(7, 1).tipo = TTipoElemento::B;
    p.celula(7, 1).operando = "Q1";
    if (cauda_morta) {
        const int r = num_linhas - 2;
        for (int c = 1; c <= 6; ++c) {
            if (c > 3) p.celula(c, r) = {};
            if (c > 2) p.celula(c, r + 1) = p.celula(c, r + 2) = {};
            p.celula(c, r).ligacao_vertical = c == 6;
            p.celula(c, r + 1).ligacao_vertical = c == 2;
            p.celula(c, r + 2).ligacao_vertical = false;
        }
    }
    return p;
}

// Analysis, reduction and C generation, with every contact cell on its own input. The controller's
// tables hold far fewer operands than the grid has cells, so the analysis reads one name everywhere and
// each cell's terms are made distinct before the reduction, which works on terms alone.
void BM_CompilaRungMaisLargo(benchmark::State& state) {
    const LadderProgram p = rung_mais_largo(state.range(0) != 0);
    const auto modelo = korvel::modelos::modelo(24);
    for (auto _ : state) {
        AnaliseRungs a = analisa_rungs(p);
        int k = 0;
        for (int r = 1; r <= korvel::editor::num_linhas; ++r)
            for (int c = 1; c <= 6; ++c) {
                const auto t = p.celula(c, r).tipo;
                if (t != TTipoElemento::NA && t != TTipoElemento::NF) continue;
                const std::string n = std::to_string(++k);
                const bool fechado = t == TTipoElemento::NF;
                a.tabela_operandos.termo(r, c) = (fechado ? "NOT I" : "I") + n;
                a.tabela_c.termo(r, c) = (fechado ? "!I[" : "I[") + n + "]";
            }
        if (auto e = reduz(a, p)) state.SkipWithError(e->mensagem.texto.c_str());
        ExpressoesRungs expressoes;
        auto g = gera_codigo_c(a, p, *modelo, {}, expressoes);
        benchmark::DoNotOptimize(g.linhas.data());
    }
}
BENCHMARK(BM_CompilaRungMaisLargo)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
