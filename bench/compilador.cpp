// Analysis, reduction and C generation of a full 350-row program, and of the largest rung the grid
// holds.

#include "ide/compiler/compilador.h"
#include "ide/compiler/reducao.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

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

// One rung over all 350 rows, a contact in every condition cell, rows joined at columns 3 and 6, and the
// input each contact cell reads. With `cauda_morta` its last two rows are fed from the rail but reach
// nothing, and the row above them stops at its first join. The contacts read inputs 1..`operandos` in
// turn, or each its own with 0; with operands to share, each dead row is a contact in series with its
// own negation, so that the row-by-row reading, which joins the dead rows in, is the circuit's condition
// only over the operands.
struct RungLargo {
    LadderProgram p;
    std::vector<int> entrada; // by cell, 6 * row + column - 1
};

RungLargo rung_mais_largo(bool cauda_morta, int operandos) {
    using korvel::editor::num_linhas;
    RungLargo g;
    g.entrada.resize(static_cast<std::size_t>(6 * (num_linhas + 1)));
    const auto entrada = [&g](int c, int r) -> int& {
        return g.entrada[static_cast<std::size_t>(6 * r + c - 1)];
    };
    int k = 0;
    for (int r = 1; r <= num_linhas; ++r) {
        for (int c = 1; c <= 6; ++c) {
            auto& cel = g.p.celula(c, r);
            cel.tipo = (r + c) % 5 == 0 ? TTipoElemento::NF : TTipoElemento::NA;
            cel.operando = "I1";
            cel.ligacao_vertical = r < num_linhas && (c == 3 || c == 6);
            entrada(c, r) = operandos > 0 ? 1 + k++ % operandos : ++k;
        }
    }
    g.p.celula(7, 1).tipo = TTipoElemento::B;
    g.p.celula(7, 1).operando = "Q1";
    if (cauda_morta) {
        const int r = num_linhas - 2;
        for (int c = 1; c <= 6; ++c) {
            if (c > 3) g.p.celula(c, r) = {};
            if (c > 2) g.p.celula(c, r + 1) = g.p.celula(c, r + 2) = {};
            g.p.celula(c, r).ligacao_vertical = c == 6;
            g.p.celula(c, r + 1).ligacao_vertical = c == 2;
            g.p.celula(c, r + 2).ligacao_vertical = false;
        }
        for (int morta = r + 1; operandos > 0 && morta <= r + 2; ++morta) {
            g.p.celula(1, morta).tipo = TTipoElemento::NA;
            g.p.celula(2, morta).tipo = TTipoElemento::NF;
            entrada(2, morta) = entrada(1, morta);
        }
    }
    return g;
}

// The analysis of the rung, with each contact cell's terms set to the input it reads. The controller's
// tables hold far fewer operands than the grid has cells, so the analysis reads one name everywhere; the
// reduction works on terms alone.
AnaliseRungs analisa_rung_largo(const RungLargo& g) {
    AnaliseRungs a = analisa_rungs(g.p);
    for (int r = 1; r <= korvel::editor::num_linhas; ++r)
        for (int c = 1; c <= 6; ++c) {
            const auto t = g.p.celula(c, r).tipo;
            if (t != TTipoElemento::NA && t != TTipoElemento::NF) continue;
            const std::string k = std::to_string(g.entrada[static_cast<std::size_t>(6 * r + c - 1)]);
            const bool fechado = t == TTipoElemento::NF;
            a.tabela_operandos.termo(r, c) = (fechado ? "NOT I" : "I") + k;
            a.tabela_c.termo(r, c) = (fechado ? "!I[" : "I[") + k + "]";
        }
    return a;
}

// Analysis, reduction and C generation of the widest rung. Arguments: the dead tail, and the operands.
// With a dead tail the row-by-row text is checked over the operands: with 16 or 100 operands read in turn,
// and with every cell on its own operand but for the dead rows' negations (2,100 in all), it is the
// circuit's condition and stays; with every cell on its own, it is not.
void BM_CompilaRungMaisLargo(benchmark::State& state) {
    const RungLargo g = rung_mais_largo(state.range(0) != 0, static_cast<int>(state.range(1)));
    const auto modelo = korvel::modelos::modelo(24);
    if (state.range(0) != 0 && state.range(1) > 0) {
        AnaliseRungs a = analisa_rung_largo(g);
        const auto linha_a_linha = reduz_linha_a_linha(a, g.p, 1);
        if (reduz(a, g.p) || !linha_a_linha || a.tabela_c.termo(1, 1) != linha_a_linha->c)
            state.SkipWithError("the row-by-row text was not kept");
    }
    for (auto _ : state) {
        AnaliseRungs a = analisa_rung_largo(g);
        if (auto e = reduz(a, g.p)) state.SkipWithError(e->mensagem.texto.c_str());
        ExpressoesRungs expressoes;
        auto c = gera_codigo_c(a, g.p, *modelo, {}, expressoes);
        benchmark::DoNotOptimize(c.linhas.data());
    }
}
BENCHMARK(BM_CompilaRungMaisLargo)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 16})
    ->Args({1, 100})
    ->Args({1, 6 * korvel::editor::num_linhas})
    ->Unit(benchmark::kMillisecond);

// The slowest comparison there is: one that runs into its budget. Four rows of the rung's own, then rows
// of fresh contacts joined at column 6: x1..xn six to a row in series, then xi in series with yi for each
// i, to row 350. The row-by-row text is the circuit's condition, but a decision diagram of it with the x
// before the y is far too big. Argument 0: the four rows are a bridge that the repeated I1 makes harmless,
// and the rung is refused; 1: two of them reach nothing and repeat the two that do, and the rung is folded
// from its circuit.
RungLargo rung_alem_do_limite(bool ponte) {
    using korvel::editor::num_linhas;
    RungLargo g;
    g.entrada.resize(static_cast<std::size_t>(6 * (num_linhas + 1)));
    const auto poe = [&g](int c, int r, TTipoElemento t, int entrada) {
        g.p.celula(c, r).tipo = t;
        if (t == TTipoElemento::NA || t == TTipoElemento::NF) g.p.celula(c, r).operando = "I1";
        g.entrada[static_cast<std::size_t>(6 * r + c - 1)] = entrada;
    };
    using T = TTipoElemento;
    if (ponte) {
        // I2 I3 - I1 - -  /  I4  /  I5 /I1 - - I6  /  /I1 I7 -, as the reduction tests draw it.
        const T linhas[4][6] = {{T::NA, T::NA, T::H, T::NA, T::H, T::H},
                                {T::NA, T::vazio, T::vazio, T::vazio, T::vazio, T::vazio},
                                {T::NA, T::NF, T::H, T::H, T::NA, T::vazio},
                                {T::NF, T::NA, T::H, T::vazio, T::vazio, T::vazio}};
        const int entradas[4][6] = {
            {2, 3, 0, 1, 0, 0}, {4, 0, 0, 0, 0, 0}, {5, 1, 0, 0, 6, 0}, {1, 7, 0, 0, 0, 0}};
        for (int r = 1; r <= 4; ++r)
            for (int c = 1; c <= 6; ++c)
                poe(c, r, linhas[r - 1][c - 1], entradas[r - 1][c - 1]);
        for (auto [c, r] : {std::pair{1, 1}, {3, 1}, {5, 1}, {1, 2}, {5, 2}, {3, 3}})
            g.p.celula(c, r).ligacao_vertical = true;
    } else {
        // - - I3 - - -  /  I4 - -  /  - I3  /  - I4
        const T linhas[4][6] = {{T::H, T::H, T::NA, T::H, T::H, T::H},
                                {T::NA, T::H, T::H, T::vazio, T::vazio, T::vazio},
                                {T::H, T::NA, T::vazio, T::vazio, T::vazio, T::vazio},
                                {T::H, T::NA, T::vazio, T::vazio, T::vazio, T::vazio}};
        const int entradas[4][6] = {
            {0, 0, 3, 0, 0, 0}, {4, 0, 0, 0, 0, 0}, {0, 3, 0, 0, 0, 0}, {0, 4, 0, 0, 0, 0}};
        for (int r = 1; r <= 4; ++r)
            for (int c = 1; c <= 6; ++c)
                poe(c, r, linhas[r - 1][c - 1], entradas[r - 1][c - 1]);
        for (auto [c, r] : {std::pair{3, 1}, {6, 2}, {2, 3}})
            g.p.celula(c, r).ligacao_vertical = true;
    }
    // Pairs p and ceil(p / 6) rows of x fill the rows left.
    int pares = 0;
    while (4 + (pares + 1 + 5) / 6 + pares + 1 <= num_linhas)
        ++pares;
    const int x = 8, y = x + pares;
    int r = 4;
    for (int i = 0; i < pares; i += 6) {
        ++r;
        for (int c = 1; c <= 6; ++c)
            poe(c, r, i + c <= pares ? T::NA : T::H, x + i + c - 1);
    }
    for (int i = 0; i < pares; ++i) {
        ++r;
        poe(1, r, T::NA, x + i);
        poe(2, r, T::NA, y + i);
        for (int c = 3; c <= 6; ++c)
            poe(c, r, T::H, 0);
    }
    for (int q = 1; q < r; ++q)
        g.p.celula(6, q).ligacao_vertical = true;
    g.p.celula(7, 1).tipo = T::B;
    g.p.celula(7, 1).operando = "Q1";
    return g;
}

void BM_RungMaisLargoAlemDoLimite(benchmark::State& state) {
    const bool ponte = state.range(0) == 0;
    const RungLargo g = rung_alem_do_limite(ponte);
    const auto modelo = korvel::modelos::modelo(24);
    {
        AnaliseRungs a = analisa_rung_largo(g);
        const auto e = reduz(a, g.p);
        if (ponte != (e && e->mensagem.texto.find("operandos demais") != std::string::npos))
            state.SkipWithError(ponte ? "the bridge was not refused for its operands" : "refused");
    }
    for (auto _ : state) {
        AnaliseRungs a = analisa_rung_largo(g);
        auto e = reduz(a, g.p);
        if (e) continue;
        ExpressoesRungs expressoes;
        auto c = gera_codigo_c(a, g.p, *modelo, {}, expressoes);
        benchmark::DoNotOptimize(c.linhas.data());
    }
}
BENCHMARK(BM_RungMaisLargoAlemDoLimite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
