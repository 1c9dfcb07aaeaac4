// One full simulation tick of a 350-row program compiled by the compiler core: the scan with every
// row text compiled once, against the same tick paying the parse of every row text again.

#include "ide/simulation/varredura.h"
#include "ide/compiler/compilador.h"
#include "tests/compiler/construtor.h"

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace korvel;
using namespace korvel::simulation;
using namespace korvel::compiler::teste;

namespace {

std::string n(int v) {
    return std::to_string(v);
}

// Rows ending in 3 pair an inverted input with a comparison of a memory against K100, and rows
// ending in 4 carry only a math block that adds K3, so the program mixes contacts, timers,
// counters, comparisons, math, moves and set/reset outputs.
void monta(LadderProgram& p) {
    for (int r = 1; r <= 350; ++r) {
        // Each operand number stays within 1 to 100; for row 23 (case 3) a = 24, b = 62 and c =
        // 100, giving "/I24", output "R62" and the comparison "M[100]" > "K100".
        const int a = r % 100 + 1, b = (r * 7) % 100 + 1, c = (r * 13) % 100 + 1;
        switch (r % 10) {
        case 0:
            linha(p, r, {"I" + n(a), "/I" + n(b), "R" + n(c), "-", "-", "-", "Q" + n(a)});
            break;
        case 1:
            linha(p, r, {"I" + n(a), "-", "-", "-", "-", "-", "T" + n(b) + "|PT 30"});
            break;
        case 2:
            linha(p, r, {"I" + n(a), "-", "-", "-", "-", "-", "C" + n(b) + "|CP 5"});
            break;
        case 3:
            linha(p, r, {"/I" + n(a), "", "-", "-", "-", "-", "R" + n(b)});
            comp(p, 2, r, "M[" + n(c) + "]", ">", "K100");
            break;
        case 4:
            linha(p, r, {"-", "-", "-", "-", "-", "-", ""});
            mat(p, 1, r, "M[" + n(a) + "]", "M[" + n(b) + "]", "+", "K3");
            break;
        case 5:
            linha(p, r, {"I" + n(a), "-", "-", "-", "-", "-", ""});
            mov(p, r, false, "K" + n(r), "M[" + n(c) + "]");
            break;
        case 6:
            linha(p, r, {"T" + n(a), "C" + n(b), "-", "-", "-", "-", "R" + n(c)});
            break;
        case 7:
            linha(p, r, {"L1/3", "I" + n(a), "-", "-", "-", "-", "Q" + n(b)});
            break;
        case 8:
            linha(p, r, {"I" + n(a), "I" + n(b), "-", "-", "-", "-", "S:Q" + n(c)});
            break;
        default:
            linha(p, r, {"I" + n(a), "-", "-", "-", "-", "-", "R:Q" + n(c)});
            break;
        }
    }
}

// The texts a tick evaluates, as the scan forms them.
std::vector<std::string> textos(const compiler::ExpressoesRungs& e) {
    std::vector<std::string> t;
    for (int r = 1; r <= 350; ++r) {
        const auto& el = e.expressoes_linha[r];
        // Rows whose third expression is empty produce no text, so the vector holds fewer than 350
        // entries.
        if (el[2].empty()) continue;
        if (el[2] == "FMAT") {
            std::string s;
            // Brackets and parentheses are dropped and the text after the first '=' is kept, so a
            // hypothetical "M[5]=(M[5]+3)" becomes "M5+3"; with no '=' in it, npos + 1 wraps to 0
            // and the whole stripped text is kept.
            for (char ch : e.expressoes_c[r][1])
                if (ch != '[' && ch != ']' && ch != '(' && ch != ')') s += ch;
            t.push_back(s.substr(s.find('=') + 1));
        } else {
            t.push_back(e.expressoes_linha[r].at(1));
            // For a comparison row, the translated comparison replaces the line expression.
            if (e.linha_comparacao[r]) t.back() = traduz_comparacao(e.expressoes_c[r][1]);
        }
    }
    return t;
}

// Each publish overwrites the last text, so a tick pays for a string copy but no transport.
struct Publicacao : SaidaPublicacao {
    std::string texto; // what the DDE item keeps
    void publica(std::string_view t) override { texto.assign(t); }
};

// Members are built in declaration order, so the tables, monitor, program, view and publisher all
// exist before the scan that refers to them.
struct Cena {
    LadderProgram p;
    TabelasSimulacao t;
    MonitorMemorias monitor{t};
    editor::LiveView vista;
    Publicacao pub;
    Varredura s{t, monitor, p, vista, &pub};
    std::vector<std::string> textos_linhas;

    Cena() {
        monta(p);
        // Model 47 (an ATmega644P) holds every operand range the simulation knows.
        const auto r = compiler::compila(p, 47);
        // A compile error throws from the constructor, so the benchmark stops before it is timed.
        if (r.erro) throw std::runtime_error(r.erro->mensagem.texto);
        s.carrega(r.expressoes, 47);
        textos_linhas = textos(r.expressoes);
        s.SpeedButton11Click();
        // This sets inputs 1, 4, …, 100 (34 of them) so that contacts see a mix of states.
        for (int i = 1; i <= 100; i += 3)
            t.bits_i[i] = true;
    }
};

void BM_TickCompilado(benchmark::State& st) {
    // The scene is built outside the loop, so only tick() is timed.
    Cena c;
    for (auto _ : st) {
        auto r = c.s.tick();
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_TickCompilado)->Unit(benchmark::kMicrosecond);

void BM_TickReanalisandoTextos(benchmark::State& st) {
    Cena c;
    for (auto _ : st) {
        auto r = c.s.tick();
        benchmark::DoNotOptimize(r);
        // Parsing every row text again on each tick adds that cost on top of BM_TickCompilado's.
        for (const auto& t : c.textos_linhas)
            benchmark::DoNotOptimize(c.s.avaliador().avalia_sem_cache(t));
    }
    st.counters["textos"] = static_cast<double>(c.textos_linhas.size());
}
BENCHMARK(BM_TickReanalisandoTextos)->Unit(benchmark::kMicrosecond);

// The row texts alone: evaluated by their compiled index, against parsed on every tick.
void BM_TextosCompilados(benchmark::State& st) {
    Cena c;
    std::vector<int> indices;
    for (int r = 1; r <= 350; ++r) {
        const auto& l = c.s.linha(r);
        // A negative condition means the row has none; math rows leave their condition out, and
        // only their calculation indices are counted.
        if (l.condicao >= 0 && l.saida != SaidaLinha::matematica) indices.push_back(l.condicao);
        for (const auto& conta : l.contas)
            indices.push_back(conta.indice);
    }
    // Only evaluation by index is timed here, with no tick around it.
    for (auto _ : st)
        for (int i : indices)
            benchmark::DoNotOptimize(c.s.avaliador().avalia(i));
    st.counters["textos"] = static_cast<double>(indices.size());
}
BENCHMARK(BM_TextosCompilados)->Unit(benchmark::kMicrosecond);

void BM_TextosReanalisados(benchmark::State& st) {
    Cena c;
    // These are the same texts as the tick benchmarks use, parsed anew each pass; the count may
    // differ from BM_TextosCompilados' index count.
    for (auto _ : st)
        for (const auto& t : c.textos_linhas)
            benchmark::DoNotOptimize(c.s.avaliador().avalia_sem_cache(t));
    st.counters["textos"] = static_cast<double>(c.textos_linhas.size());
}
BENCHMARK(BM_TextosReanalisados)->Unit(benchmark::kMicrosecond);

} // namespace
