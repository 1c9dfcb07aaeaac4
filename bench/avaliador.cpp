// One scan's worth of row expressions (350 rungs: the condition and the output term) evaluated
// through the compiled cache, against parsing every text again on each tick.

#include "ide/simulation/avaliador.h"

#include <benchmark/benchmark.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

using namespace korvel::simulation;

namespace {

std::string n(int v) {
    return std::to_string(v);
}

// Pieces joined by append (g++ 12 warns falsely on long chains of operator+).
std::string junta(std::initializer_list<std::string_view> pedacos) {
    std::string t;
    for (auto p : pedacos)
        t.append(p);
    return t;
}

// Shapes the compiler writes: series, seal-ins, parallel blocks, L bit tests, compares and math.
std::vector<std::string> textos_de_uma_varredura() {
    std::vector<std::string> t;
    for (int r = 1; r <= 350; ++r) {
        const int a = r % 100 + 1, b = (r * 7) % 100 + 1, c = (r * 13) % 100 + 1;
        switch (r % 7) {
        case 0:
            t.push_back(junta({"(I", n(a), " AND NOT I", n(b), ")"}));
            break;
        case 1:
            t.push_back(junta({"((I", n(a), " OR Q", n(b), ") AND NOT I", n(c), ")"}));
            break;
        case 2:
            t.push_back(junta(
                {"(I", n(a), " AND ((R", n(b), " AND T", n(c), ") OR (C", n(a), " AND Q", n(b), ")))"}));
            break;
        case 3:
            t.push_back(junta({"((L", n(r % 9 + 1), " AND ", n(1 << (r % 31)), ") AND NOT R", n(a), ")"}));
            break;
        case 4:
            t.push_back(junta({"M", n(a), ">", n(b), " and I", n(c)}));
            break;
        case 5:
            t.push_back(junta({"(((I", n(a), " OR I", n(b), ") OR I", n(c), ") OR CR", n(a), ")"}));
            break;
        default:
            t.push_back(junta({"I", n(a)}));
            break;
        }
        // The output side the scan evaluates too: a shift word, a math term or a simple term.
        switch (r % 3) {
        case 0:
            t.push_back(junta({"L", n(r % 9 + 1), " * 2"}));
            break;
        case 1:
            t.push_back(junta({"M", n(a), "+M", n(b)}));
            break;
        default:
            t.push_back(junta({"NOT ", t.back()}));
            break;
        }
    }
    return t;
}

void prepara(Avaliador& av) {
    for (int i = 1; i <= 100; ++i) {
        av.variavel(Familia::I, i) = i % 2;
        av.variavel(Familia::R, i) = i % 3 == 0;
        av.variavel(Familia::M, i) = i * 3;
    }
}

void compilado_por_indice(benchmark::State& state) {
    Avaliador av;
    prepara(av);
    std::vector<int> indices;
    for (const auto& t : textos_de_uma_varredura())
        indices.push_back(av.compila(t));
    for (auto _ : state) {
        int energizadas = 0;
        for (int i : indices)
            energizadas += av.avalia(i).energizado();
        benchmark::DoNotOptimize(energizadas);
    }
    state.counters["textos"] = static_cast<double>(indices.size());
}
BENCHMARK(compilado_por_indice)->Unit(benchmark::kMicrosecond);

// As the scan calls it with the row's text each tick: a cache lookup, then the compiled code.
void compilado_por_texto(benchmark::State& state) {
    Avaliador av;
    prepara(av);
    const auto textos = textos_de_uma_varredura();
    for (const auto& t : textos)
        av.compila(t);
    for (auto _ : state) {
        int energizadas = 0;
        for (const auto& t : textos)
            energizadas += av.avalia(std::string_view(t)).energizado();
        benchmark::DoNotOptimize(energizadas);
    }
    state.counters["textos"] = static_cast<double>(textos.size());
}
BENCHMARK(compilado_por_texto)->Unit(benchmark::kMicrosecond);

void analisado_a_cada_vez(benchmark::State& state) {
    Avaliador av;
    prepara(av);
    const auto textos = textos_de_uma_varredura();
    for (auto _ : state) {
        int energizadas = 0;
        for (const auto& t : textos)
            energizadas += av.avalia_sem_cache(t).energizado();
        benchmark::DoNotOptimize(energizadas);
    }
    state.counters["textos"] = static_cast<double>(textos.size());
}
BENCHMARK(analisado_a_cada_vez)->Unit(benchmark::kMicrosecond);

// The printed text, for callers that compare the result as text ("1", "True").
void compilado_com_texto_impresso(benchmark::State& state) {
    Avaliador av;
    prepara(av);
    std::vector<int> indices;
    for (const auto& t : textos_de_uma_varredura())
        indices.push_back(av.compila(t));
    BufferResultado buf;
    for (auto _ : state) {
        std::size_t total = 0;
        for (int i : indices)
            total += av.avalia(i).texto(buf).size();
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(compilado_com_texto_impresso)->Unit(benchmark::kMicrosecond);

} // namespace
