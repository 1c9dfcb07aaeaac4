#pragma once
// Set and reset coils on inputs, timers, counters and L words, scan by scan. The expected values are
// what the controller holds after each scan, the generated C run under the firmware's scan (inputs,
// program, timers, counters): tests/diferencial runs this table on the chip, tests/simulation holds
// the PC simulation to the same values.
//
// Each scan gives the inputs that are on (the panel: every other input is off, and nothing else is
// poked) and the operands to read after it, "Q1=1 AT2=12 L1=6". Coils on Q make visible what the
// rows below a set or reset read in that scan.

#include "tests/compiler/construtor.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvel::simulation::teste {

struct VarreduraSR {
    const char* entradas;
    const char* esperado;
};

struct CasoSR {
    const char* nome;
    void (*monta)(compiler::teste::LadderProgram&);
    std::vector<VarreduraSR> varreduras;
};

inline constexpr int entradas_sr = 6; // I1..I6 are written before every scan

// One expected operand: its table ("Q", "AT", "L"), number and value.
struct LeituraSR {
    std::string tabela;
    int numero = 0;
    std::int64_t valor = 0;
};

inline std::vector<LeituraSR> le_esperado(std::string_view t) {
    std::vector<LeituraSR> v;
    std::size_t i = 0;
    while (i < t.size()) {
        while (i < t.size() && t[i] == ' ')
            ++i;
        if (i == t.size()) break;
        LeituraSR l;
        while (i < t.size() && t[i] >= 'A' && t[i] <= 'Z')
            l.tabela += t[i++];
        while (i < t.size() && t[i] >= '0' && t[i] <= '9')
            l.numero = l.numero * 10 + (t[i++] - '0');
        ++i; // '='
        while (i < t.size() && t[i] >= '0' && t[i] <= '9')
            l.valor = l.valor * 10 + (t[i++] - '0');
        v.push_back(l);
    }
    return v;
}

// Whether input n is among the scan's inputs ("I1 I3").
inline bool entrada_ligada(std::string_view entradas, int n) {
    const std::string nome = "I" + std::to_string(n);
    for (std::size_t i = 0; (i = entradas.find(nome, i)) != std::string_view::npos; i += nome.size()) {
        const std::size_t fim = i + nome.size();
        if (fim == entradas.size() || entradas[fim] == ' ') return true;
    }
    return false;
}

inline const std::vector<CasoSR>& casos_set_reset() {
    using namespace compiler::teste;
    static const std::vector<CasoSR> casos = {
        {"an input set or reset holds for the rows below, until the next scan reads the panel",
         [](LadderProgram& p) {
             linha(p, 1, {"I2", "-", "-", "-", "-", "-", "Q2"});
             linha(p, 2, {"I1", "-", "-", "-", "-", "-", "S:I2"});
             linha(p, 3, {"I2", "-", "-", "-", "-", "-", "Q1"});
             linha(p, 4, {"I4", "-", "-", "-", "-", "-", "Q4"});
             linha(p, 5, {"I3", "-", "-", "-", "-", "-", "R:I4"});
             linha(p, 6, {"I4", "-", "-", "-", "-", "-", "Q3"});
         },
         {{"I1", "Q1=1 Q2=0 Q3=0 Q4=0"},
          {"I1", "Q1=1 Q2=0"},
          {"", "Q1=0 Q2=0"},
          {"I4", "Q3=1 Q4=1"},
          {"I3 I4", "Q3=0 Q4=1"},
          {"I4", "Q3=1 Q4=1"}}},
        {"a timer number with no TON block: a set lasts to the end of its scan",
         [](LadderProgram& p) {
             linha(p, 1, {"T5", "-", "-", "-", "-", "-", "Q2"});
             linha(p, 2, {"I1", "-", "-", "-", "-", "-", "S:T5"});
             linha(p, 3, {"T5", "-", "-", "-", "-", "-", "Q1"});
             linha(p, 4, {"I2", "-", "-", "-", "-", "-", "R:T5"});
             linha(p, 5, {"T5", "-", "-", "-", "-", "-", "Q3"});
         },
         {{"I1", "Q1=1 Q2=0 Q3=1 T5=0 AT5=0"},
          {"I1", "Q1=1 Q2=0 Q3=1 T5=0 AT5=0"},
          {"I1 I2", "Q1=1 Q2=0 Q3=0 T5=0"},
          {"", "Q1=0 Q2=0 Q3=0 T5=0"}}},
        {"a running timer: a set reads done until its enable drops, a reset lasts to the end of its scan",
         [](LadderProgram& p) {
             linha(p, 1, {"I1", "-", "-", "-", "-", "-", "T2|PT 30"});
             linha(p, 2, {"I2", "-", "-", "-", "-", "-", "S:T2"});
             linha(p, 3, {"T2", "-", "-", "-", "-", "-", "Q1"});
             linha(p, 4, {"I3", "-", "-", "-", "-", "-", "R:T2"});
             linha(p, 5, {"T2", "-", "-", "-", "-", "-", "Q2"});
         },
         {{"I1", "Q1=0 Q2=0 T2=0 AT2=6"},
          {"I1 I2", "Q1=1 Q2=1 T2=1 AT2=12"},
          {"I1", "Q1=1 Q2=1 T2=1 AT2=18"},
          {"I1 I3", "Q1=1 Q2=0 T2=0 AT2=24"},
          {"I1", "Q1=0 Q2=0 T2=1 AT2=30"},
          {"I1 I3", "Q1=1 Q2=0 T2=1 AT2=30"},
          {"I2", "Q1=1 Q2=1 T2=0 AT2=0"}}},
        {"a counter number with no CNT block keeps what a set or reset wrote",
         [](LadderProgram& p) {
             linha(p, 1, {"C3", "-", "-", "-", "-", "-", "Q3"});
             linha(p, 2, {"I2", "-", "-", "-", "-", "-", "S:C3"});
             linha(p, 3, {"C3", "-", "-", "-", "-", "-", "Q1"});
             linha(p, 4, {"I3", "-", "-", "-", "-", "-", "R:C3"});
             linha(p, 5, {"C3", "-", "-", "-", "-", "-", "Q2"});
         },
         {{"I2", "Q1=1 Q2=1 Q3=0 C3=1 CA3=0"},
          {"", "Q1=1 Q2=1 Q3=1 C3=1 CA3=0"},
          {"I3", "Q1=1 Q2=0 Q3=1 C3=0"},
          {"", "Q1=0 Q2=0 Q3=0 C3=0"}}},
        {"a counter with its CNT block is recomputed at the end of the scan",
         [](LadderProgram& p) {
             linha(p, 1, {"I1", "-", "-", "-", "-", "-", "C2|CP 1"});
             linha(p, 2, {"I2", "-", "-", "-", "-", "-", "S:C2"});
             linha(p, 3, {"C2", "-", "-", "-", "-", "-", "Q1"});
             linha(p, 4, {"I3", "-", "-", "-", "-", "-", "R:C2"});
             linha(p, 5, {"C2", "-", "-", "-", "-", "-", "Q2"});
         },
         {{"I2", "Q1=1 Q2=1 C2=0 CA2=0"},
          {"", "Q1=0 Q2=0 C2=0 CA2=0"},
          {"I1", "Q1=0 Q2=0 C2=0 CA2=1"},
          {"", "Q1=0 Q2=0 C2=1 CA2=1"},
          {"I3", "Q1=1 Q2=0 C2=1 CA2=1"},
          {"", "Q1=1 Q2=1 C2=1 CA2=1"}}},
        {"a set or reset on an L word writes the whole word",
         [](LadderProgram& p) {
             linha(p, 1, {"I1", "-", "-", "-", "-", "-", ""});
             mov(p, 1, false, "K6", "L[1]");
             linha(p, 2, {"I2", "-", "-", "-", "-", "-", "S:L1"});
             linha(p, 3, {"L1/1", "-", "-", "-", "-", "-", "Q1"});
             linha(p, 4, {"L1/2", "-", "-", "-", "-", "-", "Q2"});
             linha(p, 5, {"I3", "-", "-", "-", "-", "-", "R:L1"});
             linha(p, 6, {"L1/1", "-", "-", "-", "-", "-", "Q3"});
         },
         {{"I1", "Q1=0 Q2=1 Q3=0 L1=6"},
          {"I2", "Q1=1 Q2=0 Q3=1 L1=1"},
          {"I3", "Q1=1 Q2=0 Q3=0 L1=0"},
          {"I1 I2", "Q1=1 Q2=0 Q3=1 L1=1"}}},
    };
    return casos;
}

} // namespace korvel::simulation::teste
