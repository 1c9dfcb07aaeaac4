/*
 * Checks the poll list that Prepara_Depuracao builds from a program's operands. Each test
 * describes cells as text at (row, column), turns them into an OperandosDepuracao, and reads the
 * list from entry 1 up to the first empty entry, which must exist and be followed only by empty
 * entries. The cases cover the text forms of cells, memory references in any form, index ranges, a
 * raw byte of 13, family order with duplicates removed, programs with many operands, and a program
 * that polls every variable. Expected queries come from q: two letters, the index as one raw byte,
 * then CR.
 */
#include "ide/compilado/lista_consultas.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace korvel;
using namespace korvel::compilado;

namespace {

// One cell's text at row linha and column coluna; operandos stores it with the column first.
struct Termo {
    int linha;
    int coluna;
    std::string texto;
};

// Cells plus the two compare operands of row 1; an empty string leaves the filler text that
// operandos writes.
struct Programa {
    std::vector<Termo> termos;
    std::string comp_p1 = {}; // of row 1
    std::string comp_p3 = {};
};

// Fills every cell with "v" and the compare tables with "P1" and "P3" before writing the named
// cells, so every cell not named holds filler that polls nothing (see "empty cells and wires").
std::unique_ptr<OperandosDepuracao> operandos(const Programa& p) {
    auto o = std::make_unique<OperandosDepuracao>();
    o->termos.preenche("v");
    o->comp_p1.preenche("P1");
    o->comp_p3.preenche("P3");
    for (const auto& t : p.termos)
        o->termos(t.coluna, t.linha) = t.texto;
    // Only row 1 of each compare table is set, and only when the case gives a text.
    if (!p.comp_p1.empty()) o->comp_p1[1] = p.comp_p1;
    if (!p.comp_p3.empty()) o->comp_p3[1] = p.comp_p3;
    return o;
}

// The queries up to the first empty entry, which must exist.
std::vector<std::string> consultas(const OperandosDepuracao& o) {
    // The list is indexed from 1 to tamanho_lista_consultas inclusive.
    const TListaConsultas lista = Prepara_Depuracao(o);
    std::vector<std::string> v;
    int k = 1;
    // If no entry is empty, k ends at tamanho_lista_consultas + 1 and the EXPECT_LE below fails;
    // the full-program test relies on an empty entry after 452 queries.
    for (; k <= tamanho_lista_consultas && !lista[k].empty(); ++k)
        v.push_back(lista[k]);
    EXPECT_LE(k, tamanho_lista_consultas) << "the cycle has no end";
    // Entries after the first empty one must all be empty, so the queries form one unbroken run
    // from entry 1.
    for (; k <= tamanho_lista_consultas; ++k)
        EXPECT_TRUE(lista[k].empty()) << "gap at " << k;
    return v;
}

std::vector<std::string> consultas(const Programa& p) {
    return consultas(*operandos(p));
}

// Builds a four-byte query, e.g. q("VR", 12) gives 'V', 'R', byte 12, '\r'; the index is a byte,
// not digits.
std::string q(const char* letras, int n) {
    return std::string{letras[0], letras[1], static_cast<char>(n), '\r'};
}

using Lista = std::vector<std::string>;

} // namespace

// What the usual text forms give, one program per case.
TEST(ListaConsultas, TextFormsOfTheCells) {
    // Name, program and expected queries for each case; inputs and outputs give a three-byte query
    // with no index, and timers and counters give two queries in the order shown.
    const struct {
        const char* nome;
        Programa programa;
        Lista esperado;
    } casos[] = {
        {"open contact", {{{1, 1, "I3"}}}, {"VI\r"}},
        {"closed contact", {{{1, 1, "NOT I3"}}}, {"VI\r"}},
        {"coil", {{{1, 7, "Q2"}}}, {"VQ\r"}},
        {"relay contact and coil", {{{1, 1, "R12"}, {1, 7, "R12"}}}, {q("VR", 12)}},
        {"negated relay", {{{1, 1, "NOT R12"}}}, {q("VR", 12)}},
        {"timer and its contact", {{{1, 7, "T4"}, {2, 1, "T4"}}}, {q("CT", 4), q("TA", 4)}},
        {"counter and its contact", {{{1, 7, "C7"}, {2, 1, "NOT C7"}}}, {q("CC", 7), q("CA", 7)}},
        {"counter reset", {{{1, 7, "CR7"}}}, {}},
        {"compare without memories", {{{1, 6, "COMP"}}, "K5", "CA[3]"}, {}},
        {"set and reset coils", {{{1, 7, "SQ1"}, {2, 7, "SR5"}, {3, 7, "REQ1"}, {4, 7, "RER5"}}}, {}},
        {"move", {{{1, 7, "MOVM[5]:=M[12]"}}}, {q("RM", 5), q("RM", 12)}},
        {"indirect move", {{{1, 7, "MOVIR[3]:=M[5]"}}}, {q("RM", 5)}},
        {"compare block", {{{1, 6, "COMP"}}, "M[3]", "K100"}, {q("RM", 3)}},
        {"math row", {{{1, 6, "M[3]=M[1]+M[2]"}, {1, 7, "FMAT"}}}, {q("RM", 1), q("RM", 2), q("RM", 3)}},
        // Every memory of the formula, as in a math row (the positional reading found only M2).
        {"FMATU block", {{{1, 7, "M[3]=M[1]+M[2]"}}}, {q("RM", 1), q("RM", 2), q("RM", 3)}},
        {"empty cells and wires", {{{1, 1, "v"}, {1, 7, "v"}}}, {}},
    };
    // Each case builds its own operands; the name labels a failure.
    for (const auto& c : casos)
        EXPECT_EQ(consultas(c.programa), c.esperado) << c.nome;
}

// Memory references are found wherever the term holds them, not at the positions of one form.
TEST(ListaConsultas, MemoriesAreFoundInEveryForm) {
    const struct {
        const char* nome;
        Programa programa;
        Lista esperado;
    } casos[] = {
        {"math row with a word result", {{{1, 6, "L[2]=M[7]+K5"}, {1, 7, "FMAT"}}}, {q("RM", 7)}},
        {"move into a word", {{{1, 7, "MOVL[1]:=M[5]"}}}, {q("RM", 5)}},
        {"indirect move into a memory", {{{1, 7, "MOVIM[2]:=M[5]"}}}, {q("RM", 2), q("RM", 5)}},
        {"three-digit memory", {{{1, 7, "MOVM[250]:=K1"}}}, {q("RM", 250)}},
        {"memory past the table", {{{1, 7, "MOVM[251]:=M[0]"}}}, {}},
        {"unclosed bracket", {{{1, 7, "MOVM[12:=K1"}}}, {}},
        {"second compare operand", {{{1, 6, "COMP"}}, "CA[2]", "M[44]"}, {q("RM", 44)}},
    };
    // Same check as the text-form cases: each program is run alone and compared whole.
    for (const auto& c : casos)
        EXPECT_EQ(consultas(c.programa), c.esperado) << c.nome;
}

// Relays are polled for 1 to 100, timers for 1 to 20, and counters for 1 to 30; the whole number
// is read, leading zeros included.
TEST(ListaConsultas, IndexesAndRanges) {
    const struct {
        const char* nome;
        const char* termo;
        Lista esperado;
    } casos[] = {
        {"R100 is R100, not R1", "R100", {q("VR", 100)}},
        {"NOT R100", "NOT R100", {q("VR", 100)}},
        {"leading zero means the same number", "R05", {q("VR", 5)}},
        {"timer with a leading zero", "T01", {q("CT", 1), q("TA", 1)}},
        {"relay past the table", "R101", {}},
        {"relay 0", "R0", {}},
        {"timer past the polled range", "T21", {}},
        {"counter past the polled range", "C31", {}},
        {"last timer", "T20", {q("CT", 20), q("TA", 20)}},
        {"last counter", "C30", {q("CC", 30), q("CA", 30)}},
        {"letter alone", "R", {}},
    };
    // Each term is the only named cell, at row 1 column 1.
    for (const auto& c : casos)
        EXPECT_EQ(consultas(Programa{{{1, 1, c.termo}}}), c.esperado) << c.nome;
}

// An index of 13 is the CR byte: the query stays four bytes, two of them 13.
TEST(ListaConsultas, IndexThirteenIsARawByte) {
    // R13 puts byte 13 where the index goes, so the query is 'V', 'R', 13, 13 and still counts as
    // one entry.
    const auto v = consultas(Programa{{{1, 1, "R13"}}});
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0], std::string("VR\r\r"));
}

// With no terms every cell holds filler, so entry 1 is already empty.
TEST(ListaConsultas, EmptyProgramGivesAnEmptyCycle) {
    EXPECT_TRUE(consultas(Programa{}).empty());
}

TEST(ListaConsultas, FamilyOrderOnceEachWhateverTheGrid) {
    // Queries come out by family (inputs, outputs, relays, timers, counters, memories) and by
    // rising index, whatever the grid order: R40 in row 4 still follows R7 in row 8.
    Programa p{{{1, 1, "MOVM[9]:=M[2]"},
                {2, 1, "C3"},
                {3, 3, "T9"},
                {4, 2, "R40"},
                {5, 1, "Q1"},
                {6, 1, "NOT I1"},
                {7, 1, "T2"},
                {8, 5, "R7"}}};
    // R5 as a contact in ten rows and as a coil in row 20 still gives a single query.
    for (int r = 10; r < 20; ++r)
        p.termos.push_back({r, 1, "R5"});
    p.termos.push_back({20, 7, "R5"});
    EXPECT_EQ(consultas(p),
              (Lista{"VI\r", "VQ\r", q("VR", 5), q("VR", 7), q("VR", 40), q("CT", 2), q("TA", 2), q("CT", 9),
                     q("TA", 9), q("CC", 3), q("CA", 3), q("RM", 2), q("RM", 9)}));
}

// However many operands the grid holds, a late first occurrence is polled.
TEST(ListaConsultas, NoCapOnTheOperandsScanned) {
    // 1200 repeated operands come before the late first occurrences in row 350.
    Programa p;
    for (int r = 1; r <= 300; ++r) {
        p.termos.push_back({r, 1, "R1"});
        p.termos.push_back({r, 2, "T1"});
        p.termos.push_back({r, 3, "C1"});
        p.termos.push_back({r, 4, "MOVM[1]:=M[1]"});
    }
    p.termos.push_back({350, 1, "R77"});
    p.termos.push_back({350, 2, "T17"});
    p.termos.push_back({350, 3, "C27"});
    p.termos.push_back({350, 4, "MOVM[240]:=K1"});
    // Each late index is polled and sorted into its family after the repeated index 1.
    EXPECT_EQ(consultas(p),
              (Lista{q("VR", 1), q("VR", 77), q("CT", 1), q("TA", 1), q("CT", 17), q("TA", 17), q("CC", 1),
                     q("CA", 1), q("CC", 27), q("CA", 27), q("RM", 1), q("RM", 240)}));
}

// Every polled variable at once: 452 queries and the end of the cycle after them.
TEST(ListaConsultas, FullProgramStillEndsOnAnEmptyEntry) {
    // poe fills cells left to right, seven per row, then moves to column 1 of the next row.
    Programa p;
    int r = 1, c = 1;
    auto poe = [&](std::string t) {
        p.termos.push_back({r, c, std::move(t)});
        if (++c > 7) c = 1, ++r;
    };
    poe("I1");
    poe("Q1");
    for (int n = 1; n <= 100; ++n)
        poe("R" + std::to_string(n));
    for (int n = 1; n <= 20; ++n)
        poe("T" + std::to_string(n));
    for (int n = 1; n <= 30; ++n)
        poe("C" + std::to_string(n));
    // 125 moves name M1 to M250 once each.
    for (int n = 1; n <= 250; n += 2)
        poe("MOVM[" + std::to_string(n) + "]:=M[" + std::to_string(n + 1) + "]");
    const auto v = consultas(p);
    // 1 input + 1 output + 100 relays + 2 × 20 timers + 2 × 30 counters + 250 memories = 452.
    ASSERT_EQ(v.size(), 452u);
    // Entries 0 and 1 are the input and output queries, so R1 to R100 fill entries 2 to 101.
    EXPECT_EQ(v[101], q("VR", 100));
    // The last query is the highest memory.
    EXPECT_EQ(v[451], q("RM", 250));
}
