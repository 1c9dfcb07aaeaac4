// Rung analysis and series/parallel reduction: the terms each cell becomes and the condition each
// rung folds into, in the evaluator's text form and in C.

#include "ide/compiler/compilador.h"
#include "ide/compiler/diagrama_decisao.h"
#include "ide/compiler/reducao.h"
#include "tests/compiler/construtor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <random>

using namespace korvel::compiler;
using namespace korvel::compiler::teste;

namespace {

// Each case describes one cell. monta writes it over the shared row, either at column 1 or at the
// output column 7. coluna says which column's term is read back. texto and c are the expected
// terms in the evaluator's text form and in C.
struct CasoTermo {
    const char* nome;
    std::function<void(LadderProgram&)> monta; // fills column 1 of row 1 (or the row's output)
    int coluna;
    const char* texto;
    const char* c;
};

} // namespace

// The text and C forms can differ for the same cell. T010 keeps its leading zeros in the text but
// becomes T[10] in C. K08 becomes the C literal 8. A compare reads only COMP in the text, while C
// carries the whole comparison inline.
TEST(AnalisaRungs, TermsOfEachCellKind) {
    const CasoTermo casos[] = {
        {"open contact", [](auto& p) { celula(p, 1, 1, "I12"); }, 1, "I12", "I[12]"},
        {"closed contact", [](auto& p) { celula(p, 1, 1, "/I2"); }, 1, "NOT I2", "!I[2]"},
        {"L bit", [](auto& p) { celula(p, 1, 1, "L1/5"); }, 1, "(L1 AND 16)", "((L[1] & 16)&& (L[1] & 16))"},
        {"closed L bit", [](auto& p) { celula(p, 1, 1, "/L1/5"); }, 1, "NOT (L1 AND 16)",
         "!((L[1] & 16)&& (L[1] & 16))"},
        {"CR on a contact", [](auto& p) { celula(p, 1, 1, "/CR3"); }, 1, "NOT CR3", "!CR[3]"},
        {"leading zeros never reach C", [](auto& p) { celula(p, 1, 1, "T010"); }, 1, "T010", "T[10]"},
        {"set coil", [](auto& p) { celula(p, 7, 1, "S:R100"); }, 7, "SR100", "R[100]"},
        {"reset coil", [](auto& p) { celula(p, 7, 1, "R:Q2"); }, 7, "REQ2", "Q[2]"},
        {"coil on CR", [](auto& p) { celula(p, 7, 1, "CR3"); }, 7, "CR3", "CR[3]"},
        {"set coil on a timer", [](auto& p) { celula(p, 7, 1, "S:T4"); }, 7, "ST4", "T[4]"},
        {"compare", [](auto& p) { comp(p, 1, 1, "M[1]", "=", "K100"); }, 1, "COMP", "(M[1]==100)"},
        {"compare K08", [](auto& p) { comp(p, 1, 1, "CA[3]", "<", "K08"); }, 1, "COMP", "(CA[3]<8)"},
        {"MOV constant", [](auto& p) { mov(p, 1, false, "K100", "M[2]"); }, 7, "MOVM[2]:=100", "M[2]=100;"},
        {"MOVI to R", [](auto& p) { mov(p, 1, true, "M[5]", "R[3]"); }, 7, "MOVIR[3]:=M[5]", "R[3]=R[M[5]];"},
        {"MOVI to M", [](auto& p) { mov(p, 1, true, "M[5]", "M[2]"); }, 7, "MOVIM[2]:=M[5]", "M[2]=M[M[5]];"},
        {"MOVI constant", [](auto& p) { mov(p, 1, true, "k7", "M[2]"); }, 7, "MOVIM[2]:=7", "M[2]=7;"},
        {"MAT long", [](auto& p) { mat(p, 1, 1, "L[1]", "M[1]", "*", "M[2]"); }, 1, "L[1]=M[1]*M[2]",
         "L[1]={long}M[1]*{long}M[2]"},
        {"FMATU", [](auto& p) { mat(p, 7, 1, "M[3]", "M[1]", "+", "k5"); }, 7, "M[3]=M[1]+5", "M[3]=M[1]+5"},
        {"timer", [](auto& p) { celula(p, 7, 1, "T1|PT 100"); }, 7, "T1", "T[1]"},
    };
    // Each case starts from a fresh program with the same row 1, I1 followed by wires and coil Q1.
    // monta then overwrites one cell of that row.
    for (const auto& caso : casos) {
        LadderProgram p;
        linha(p, 1, {"I1", "-", "-", "-", "-", "-", "Q1"});
        caso.monta(p);
        // When monta puts a MAT at column 1, columns 2 to 6 are set back to wires so that the row
        // still reaches column 7. The FMATU case places its cell at column 7, so column 1 stays I1
        // and this branch is skipped.
        if (p.celula(1, 1).tipo == TTipoElemento::MAT) {
            for (int c = 2; c <= 6; ++c)
                celula(p, c, 1, "-");
        }
        const auto a = analisa_rungs(p);
        // gtest evaluates the streamed message only when the assertion fails. At that point erro
        // is set, so dereferencing it here reads a real message.
        ASSERT_FALSE(a.erro) << caso.nome << ": " << a.erro->mensagem.texto;
        EXPECT_EQ(a.tabela_operandos.termo(1, caso.coluna), caso.texto) << caso.nome;
        EXPECT_EQ(a.tabela_c.termo(1, caso.coluna), caso.c) << caso.nome;
    }
}

// Rows 1 and 2 form one rung through the link at column 1. Row 5 has neither an output nor a link.
// Row 350 is a rung of its own, and the link hanging under it has no row below to join.
TEST(AnalisaRungs, SegmentsAndMarkers) {
    LadderProgram p;
    // The empty program is analysed before any row exists. It must yield no error at all.
    EXPECT_FALSE(analisa_rungs(p).erro); // empty program: every segment dropped, no message
    linha(p, 1, {"I1", "/I2", "-", "-", "-", "-", "Q1"});
    linha(p, 2, {"Q1", "", "", "", "", "", ""});
    // This is a link under row 1 at column 1. It puts row 2's Q1 in parallel with I1 only, the
    // same seal-in shape folded in the reduction test below.
    liga(p, {{1, 1}});
    linha(p, 5, {"I3", "", "", "", "", "", ""}); // no output, no link: dropped
    linha(p, 350, {"I4", "-", "-", "-", "-", "-", "Q4"});
    liga(p, {{2, 350}}); // joins nothing
    const auto a = analisa_rungs(p);
    ASSERT_FALSE(a.erro);
    // linhas_rung is indexed by a rung's first row and gives the number of rows in that rung. Row
    // 2 belongs to rung 1, so it counts 0, as does the dropped row 5. inicio_rung points row 1 at
    // its rung's start.
    EXPECT_EQ(a.linhas_rung[1], 2);
    EXPECT_EQ(a.inicio_rung[1], 1);
    EXPECT_EQ(a.linhas_rung[2], 0);
    EXPECT_EQ(a.linhas_rung[5], 0);
    // A dropped row's cell reads the empty term v.
    EXPECT_EQ(a.tabela_operandos.termo(5, 1), "v");
    EXPECT_EQ(a.linhas_rung[350], 1);
    // Every row of the rung is marked, including row 2, whose columns 2 to 7 are empty. Column 1
    // gets #, and columns 2 to 7 get o.
    for (int r : {1, 2}) {
        EXPECT_EQ(a.tabela_operandos.marca(r, 1), "#");
        for (int c = 2; c <= 7; ++c)
            EXPECT_EQ(a.tabela_operandos.marca(r, c), "o") << r << "," << c;
    }
    // A cell can carry the o marker while its term is still the empty v.
    EXPECT_EQ(a.tabela_operandos.termo(2, 2), "v");
    EXPECT_EQ(a.tabela_operandos.marca(350, 2), "o");
    EXPECT_EQ(a.tabela_c(1, 16), "o");
}

namespace {

// texto and c are the whole rung's folded condition. They are read back from
// expressoes_linha[1][1] and expressoes_c[1][1].
struct CasoReducao {
    const char* nome;
    std::function<void(LadderProgram&)> monta;
    const char* texto;
    const char* c;
};

} // namespace

// The text form uses AND, OR and NOT, and the C form uses &, | and !. Contacts in series within
// one row stay flat, as in (I1 AND I2 AND I3). Parallels of more than two fold leftwards one pair
// at a time, so four branches give (((I1 OR I2) OR I3) OR I4).
TEST(Reducao, FoldsTheUsualShapes) {
    const CasoReducao casos[] = {
        {"series",
         [](auto& p) {
             linha(p, 1, {"I1", "/I2", "-", "-", "-", "-", "Q1"});
         },
         "(I1 AND NOT I2)", "(I[1] & !I[2])"},
        {"one contact",
         [](auto& p) {
             linha(p, 1, {"I1", "-", "-", "-", "-", "-", "Q1"});
         },
         "I1", "I[1]"},
        {"seal-in",
         [](auto& p) {
             linha(p, 1, {"I1", "/I2", "-", "-", "-", "-", "Q1"});
             linha(p, 2, {"Q1", "", "", "", "", "", ""});
             // The link sits after column 1, so Q1 is parallel to I1 alone. NOT I2 in column 2
             // therefore stays in series after the OR.
             liga(p, {{1, 1}});
         },
         "((I1 OR Q1) AND NOT I2)", "((I[1] | Q[1]) & !I[2])"},
        {"three in parallel",
         [](auto& p) {
             linha(p, 1, {"I1", "-", "-", "-", "-", "-", "Q1"});
             linha(p, 2, {"I2", "", "", "", "", "", ""});
             linha(p, 3, {"I3", "", "", "", "", "", ""});
             liga(p, {{1, 1}, {1, 2}});
         },
         "((I1 OR I2) OR I3)", "((I[1] | I[2]) | I[3])"},
        {"four in parallel",
         [](auto& p) {
             linha(p, 1, {"I1", "-", "-", "-", "-", "-", "Q1"});
             for (int r = 2; r <= 4; ++r)
                 celula(p, 1, r, "I" + std::to_string(r));
             liga(p, {{1, 1}, {1, 2}, {1, 3}});
         },
         "(((I1 OR I2) OR I3) OR I4)", "(((I[1] | I[2]) | I[3]) | I[4])"},
        {"branch to column 3",
         [](auto& p) {
             linha(p, 1, {"I1", "I2", "I3", "-", "-", "-", "Q1"});
             linha(p, 2, {"I4", "I5", "I6", "", "", "", ""});
             // The link is only at column 3, so each row's three contacts form a whole AND group
             // before the OR.
             liga(p, {{3, 1}});
         },
         "((I1 AND I2 AND I3) OR (I4 AND I5 AND I6))", "((I[1] & I[2] & I[3]) | (I[4] & I[5] & I[6]))"},
        {"block in the middle",
         [](auto& p) {
             linha(p, 1, {"I1", "I2", "I3", "-", "-", "-", "Q1"});
             linha(p, 2, {"", "I4", "I5", "", "", "", ""});
             // Row 2 is empty at column 1 and linked after columns 1 and 3. The branch therefore
             // spans only columns 2 and 3, and I1 stays outside the OR.
             liga(p, {{1, 1}, {3, 1}});
         },
         "(I1 AND ((I2 AND I3) OR (I4 AND I5)))", "(I[1] & ((I[2] & I[3]) | (I[4] & I[5])))"},
        {"blocks side by side",
         [](auto& p) {
             linha(p, 1, {"I1", "I2", "-", "-", "-", "-", "Q1"});
             linha(p, 2, {"I3", "I4", "", "", "", "", ""});
             // Links after both column 1 and column 2 cut the rows into two parallel pairs that
             // sit in series.
             liga(p, {{1, 1}, {2, 1}});
         },
         "((I1 OR I3) AND (I2 OR I4))", "((I[1] | I[3]) & (I[2] | I[4]))"},
        {"joined at column 6",
         [](auto& p) {
             linha(p, 1, {"I1", "I2", "-", "-", "-", "-", "Q1"});
             linha(p, 2, {"I3", "I4", "-", "-", "-", "-", ""});
             // Row 2 carries its wires as far as column 6, where the link joins it to row 1. Row
             // 2's output cell is empty, so Q1 is the only coil.
             liga(p, {{6, 1}});
         },
         "((I1 AND I2) OR (I3 AND I4))", "((I[1] & I[2]) | (I[3] & I[4]))"},
        // Wires only: always true, never a coil left undriven.
        {"wires only",
         [](auto& p) {
             linha(p, 1, {"-", "-", "-", "-", "-", "-", "Q1"});
         },
         "1", "1"},
        {"compare with a contact",
         [](auto& p) {
             linha(p, 1, {"I1", "-", "-", "-", "-", "-", "Q1"});
             // The comparison sits in series at column 3. Its K100 operand becomes the bare 100 in
             // C.
             comp(p, 3, 1, "M[1]", ">", "K100");
         },
         "(I1 AND COMP)", "(I[1] & (M[1]>100))"},
    };
    for (const auto& caso : casos) {
        LadderProgram p;
        caso.monta(p);
        // The second argument is the controller model. Model 1 is used throughout, while 0 and 72
        // are refused in ModelWithoutARowIsNeverCompiled.
        const auto r = compila(p, 1);
        ASSERT_FALSE(r.erro) << caso.nome << ": " << r.erro->mensagem.texto;
        EXPECT_EQ(r.expressoes.expressoes_linha[1][1], caso.texto) << caso.nome;
        EXPECT_EQ(r.expressoes.expressoes_c[1][1], caso.c) << caso.nome;
    }
}

namespace {

// texto need only occur somewhere in the message. linha and coluna are the cell that the error
// must point at.
struct CasoRecusa {
    const char* nome;
    std::function<void(LadderProgram&)> monta;
    const char* texto; // part of the message
    int linha;
    int coluna;
};

} // namespace

// Every refusal must carry the title ERRO !!!, point at the expected cell, and leave linhas_plc
// empty.
TEST(Reducao, RefusesWhatItCannotFoldFaithfully) {
    const CasoRecusa casos[] = {
        {"bridge: the circuit has no series-parallel condition",
         [](auto& p) {
             linha(p, 1, {"I1", "I2", "-", "-", "-", "-", "Q1"});
             linha(p, 2, {"", "I5", "I6", "", "", "", ""});
             linha(p, 3, {"I3", "I4", "", "", "", "", ""});
             // Row 2 is linked to row 1 after columns 1 and 3, and to row 3 after column 2. The
             // branches therefore cross, and the error points at row 1, column 2.
             liga(p, {{1, 1}, {3, 1}, {2, 2}});
         },
         "Rung da linha 1", 1, 2},
        {"parallel outputs",
         [](auto& p) {
             linha(p, 1, {"I1", "-", "-", "-", "-", "-", "Q1"});
             linha(p, 2, {"I2", "-", "-", "-", "-", "-", "Q2"});
             // Two coils, Q1 and Q2, hang on one joined condition. The error points at the second
             // output, row 2, column 7.
             liga(p, {{1, 1}});
         },
         "mais de uma saída", 2, 7},
        {"gap in a later rung's first row",
         [](auto& p) {
             linha(p, 1, {"I1", "-", "-", "-", "-", "-", "Q1"});
             // Row 3 starts a new rung and has an empty cell at column 2. The message is matched
             // exactly as the compiler spells it.
             linha(p, 3, {"I1", "", "-", "-", "-", "-", "Q1"});
         },
         "Primeira linha do Rung de estar completa", 3, 2},
        {"unset contact",
         [](auto& p) {
             linha(p, 1, {"?", "-", "-", "-", "-", "-", "Q1"});
         },
         "não definido", 1, 1},
        {"index beyond the table",
         [](auto& p) {
             // I101 is refused, as is I1234 further down, which the case name ties to the
             // translation cutting the index.
             linha(p, 1, {"I101", "-", "-", "-", "-", "-", "Q1"});
         },
         "operando inválido", 1, 1},
        // The controller would read the word bitwise in one place and as a byte in another.
        {"whole L word on a contact",
         [](auto& p) {
             linha(p, 1, {"I1", "/L3", "-", "-", "-", "-", "Q1"});
         },
         "operando inválido", 1, 2},
        {"index the translation would cut",
         [](auto& p) {
             linha(p, 1, {"I1234", "-", "-", "-", "-", "-", "Q1"});
         },
         "operando inválido", 1, 1},
        {"coil on a timer",
         [](auto& p) {
             linha(p, 1, {"I1", "-", "-", "-", "-", "-", "T1"});
         },
         "bobina simples", 1, 7},
        {"coil on an L word",
         [](auto& p) {
             linha(p, 1, {"I1", "-", "-", "-", "-", "-", "L1"});
         },
         "bobina simples", 1, 7},
        {"unset shift input",
         [](auto& p) {
             // A shift coil whose IN operand is ? is refused at the output cell. The message names
             // the RBL input.
             linha(p, 1, {"I1", "-", "-", "-", "-", "-", "L1|IN ?"});
         },
         "entrada do RBL", 1, 7},
        {"constant too big",
         [](auto& p) {
             linha(p, 1, {"I1", "-", "-", "-", "-", "-", "Q1"});
             // K123456 is refused as a parameter at the compare's own cell, column 2.
             comp(p, 2, 1, "M[1]", "<", "K123456");
         },
         "parâmetro inválido", 1, 2},
        {"unset compare operator",
         [](auto& p) {
             linha(p, 1, {"I1", "-", "-", "-", "-", "-", "Q1"});
             // P2 is passed where the operator goes. The message must name the comparison
             // operator.
             comp(p, 2, 1, "M[1]", "P2", "K1");
         },
         "operador de comparação", 1, 2},
        {"preset beyond the int",
         [](auto& p) {
             linha(p, 1, {"I1", "-", "-", "-", "-", "-", "T1|PT 99999"});
         },
         "preset inválido", 1, 7},
        {"menu count 0",
         [](auto& p) {
             linha(p, 1, {"I1", "-", "-", "-", "-", "-", ""});
             // Counts 0 and 11 are both refused at the output cell (1,7), and no message list is
             // given.
             menu(p, 1, "0", {});
         },
         "número de mensagens", 1, 7},
        {"menu count 11",
         [](auto& p) {
             linha(p, 1, {"I1", "-", "-", "-", "-", "-", ""});
             menu(p, 1, "11", {});
         },
         "número de mensagens", 1, 7},
    };
    for (const auto& caso : casos) {
        LadderProgram p;
        caso.monta(p);
        const auto r = compila(p, 1);
        ASSERT_TRUE(r.erro) << caso.nome;
        // find is used rather than equality so that only a fragment of each message is pinned.
        EXPECT_NE(r.erro->mensagem.texto.find(caso.texto), std::string::npos)
            << caso.nome << ": " << r.erro->mensagem.texto;
        EXPECT_EQ(r.erro->mensagem.titulo, "ERRO !!!") << caso.nome;
        EXPECT_EQ(r.erro->linha, caso.linha) << caso.nome;
        EXPECT_EQ(r.erro->coluna, caso.coluna) << caso.nome;
        EXPECT_TRUE(r.linhas_plc.empty()) << caso.nome;
    }
}

// Both rung 1 and rung 5 are broken. rfind with position 0 is a prefix test, so the message must
// begin with rung 1's text.
TEST(Reducao, TheFirstBrokenRungIsTheOneNamed) {
    LadderProgram p;
    // Rung 1: a bridge; rung 5: two outputs on one condition.
    linha(p, 1, {"I1", "I2", "-", "-", "-", "-", "Q1"});
    linha(p, 2, {"", "I5", "I6", "", "", "", ""});
    linha(p, 3, {"I3", "I4", "", "", "", "", ""});
    liga(p, {{1, 1}, {3, 1}, {2, 2}});
    linha(p, 5, {"I1", "-", "-", "-", "-", "-", "Q2"});
    linha(p, 6, {"I2", "-", "-", "-", "-", "-", "Q3"});
    liga(p, {{1, 5}});
    const auto r = compila(p, 1);
    ASSERT_TRUE(r.erro);
    EXPECT_EQ(r.erro->mensagem.texto.rfind("Rung da linha 1:", 0), 0u) << r.erro->mensagem.texto;
}

// Rows 1 and 2 are separate rungs that fold cleanly, and row 3 fails. termos_analise must still
// hold row 2's terms after the refusal.
TEST(Reducao, ErrorStillCarriesTheAnalysisTokens) {
    LadderProgram p;
    linha(p, 1, {"I1", "-", "-", "-", "-", "-", "Q1"});
    linha(p, 2, {"I2", "-", "-", "-", "-", "-", "Q2"});
    linha(p, 3, {"I3", "", "-", "-", "-", "-", "Q3"});
    const auto r = compila(p, 1);
    ASSERT_TRUE(r.erro);
    EXPECT_EQ(r.erro->mensagem.texto, "Linha 3, coluna 2: Primeira linha do Rung de estar completa");
    EXPECT_EQ(r.termos_analise.termo(2, 1), "I2");
    EXPECT_EQ(r.termos_analise.termo(2, 7), "Q2");
}

// Row labels move with their rows: a refusal names a row by number and, where its label is not the
// row's own, by label too.
TEST(Reducao, RefusalsCiteTheRowLabelWhereItMoved) {
    LadderProgram p;
    linha(p, 1, {"I1", "-", "-", "-", "-", "-", "Q1"});
    linha(p, 3, {"I3", "", "-", "-", "-", "-", "Q3"});
    // The label L5: is not row 3's own, so the message quotes it after the row number.
    p.rotulo_linha(3) = "L5:";
    auto r = compila(p, 1);
    ASSERT_TRUE(r.erro);
    EXPECT_EQ(r.erro->mensagem.texto,
              "Linha 3 (\"L5:\"), coluna 2: Primeira linha do Rung de estar completa");

    LadderProgram q;
    linha(q, 1, {"I1", "-", "-", "-", "-", "-", "Q1"});
    linha(q, 2, {"I2", "-", "-", "-", "-", "-", "Q2"});
    liga(q, {{1, 1}});
    // Both rows carry labels. The rung is cited with row 1's label, and the extra output with row
    // 2's label.
    q.rotulo_linha(1) = "partida";
    q.rotulo_linha(2) = "L3:";
    r = compila(q, 1);
    ASSERT_TRUE(r.erro);
    EXPECT_EQ(r.erro->mensagem.texto,
              "Rung da linha 1 (\"partida\"): mais de uma saída na mesma lógica (linha 2 (\"L3:\")).");
}

TEST(Reducao, ModelWithoutARowIsNeverCompiled) {
    LadderProgram p;
    linha(p, 1, {"I1", "-", "-", "-", "-", "-", "Q1"});
    // Models 0 and 72 are both refused, and neither yields any PLC lines.
    for (int n : {0, 72}) {
        const auto r = compila(p, n);
        ASSERT_TRUE(r.erro) << n;
        EXPECT_TRUE(r.linhas_plc.empty());
    }
}

namespace {

// A random condition over four variables, built in the diagram and, beside it, as its truth table: bit i
// of the table is its value where variable v is bit v of i.
std::pair<int, std::uint16_t> condicao_ao_acaso(DiagramaDecisao& d, std::mt19937& rng, int fundo) {
    // One distribution over 0..3 serves every draw. Leaf or branch is a 1 in 4 chance, the
    // variable is one of 4, negation is 2 in 4, and AND or OR is 2 in 4.
    std::uniform_int_distribution<int> escolha(0, 3);
    // At depth 0 a leaf is forced, which bounds the tree height at the depth first passed in.
    if (fundo == 0 || escolha(rng) == 0) {
        const int v = escolha(rng);
        const bool negada = escolha(rng) < 2;
        // Take variable 1, not negated: bit 1 of i is set for i = 2, 3, 6, 7, 10, 11, 14, 15, so
        // the table is 0xCCCC. Negating it gives 0x3333.
        std::uint16_t tabela = 0;
        for (unsigned i = 0; i < 16; ++i)
            if (((i >> v) & 1u) != static_cast<unsigned>(negada))
                tabela |= static_cast<std::uint16_t>(1u << i);
        return {d.variavel(v, negada), tabela};
    }
    // The two recursive calls sit in separate statements, so a is always drawn before b. This
    // keeps the sequence fixed for a given seed.
    const auto [a, ta] = condicao_ao_acaso(d, rng, fundo - 1);
    const auto [b, tb] = condicao_ao_acaso(d, rng, fundo - 1);
    // The tables combine exactly as the nodes do: AND as a bitwise and, OR as a bitwise or.
    if (escolha(rng) < 2) return {d.e(a, b), static_cast<std::uint16_t>(ta & tb)};
    return {d.ou(a, b), static_cast<std::uint16_t>(ta | tb)};
}

} // namespace

// What makes the comparison of two readings exact: one node per condition, however it was built.
TEST(DiagramaDecisao, TwoConditionsAreOneNodeExactlyWhenTheyAgreeOnEveryCase) {
    // The budget is large enough that 3000 conditions of depth 5 never exhaust it. The seed 43
    // makes every run draw the same conditions.
    DiagramaDecisao d(1'000'000);
    std::mt19937 rng(43);
    std::map<std::uint16_t, int> no_da_tabela;
    std::map<int, std::uint16_t> tabela_do_no;
    for (int n = 0; n < 3000; ++n) {
        const auto [no, tabela] = condicao_ao_acaso(d, rng, 5);
        // The check runs in both directions: one table must map to one node, and one node to one
        // table. try_emplace keeps the first entry, so each later draw is compared against it.
        const auto [a, novo_a] = no_da_tabela.try_emplace(tabela, no);
        EXPECT_EQ(a->second, no) << "table " << tabela;
        const auto [b, novo_b] = tabela_do_no.try_emplace(no, tabela);
        EXPECT_EQ(b->second, tabela) << "node " << no;
    }
    EXPECT_GT(no_da_tabela.size(), 100u); // many different conditions, each met more than once
    EXPECT_FALSE(d.esgotado());
    // at() throws unless the constant tables were drawn. With this seed, the all-false table 0 and
    // the all-true 0xFFFF must both occur, and they must be the two constant nodes.
    EXPECT_EQ(no_da_tabela.at(0), DiagramaDecisao::falso);
    EXPECT_EQ(no_da_tabela.at(0xFFFF), DiagramaDecisao::verdadeiro);
}

TEST(DiagramaDecisao, PastItsBudgetItSaysSoUntilEmptied) {
    // The budget of 20 is small, so the eight pairs below exceed it.
    DiagramaDecisao d(20);
    // (x0 AND x1) OR (x2 AND x3) OR ... with the x of even number first: every set of them that is on
    // leaves a different condition on the rest.
    const auto pares = [&d] {
        int junto = DiagramaDecisao::falso;
        for (int i = 0; i < 8; ++i)
            junto = d.ou(junto, d.e(d.variavel(i, false), d.variavel(8 + i, false)));
        return junto;
    };
    pares();
    EXPECT_TRUE(d.esgotado());
    // After the budget is reached, passos may run past 20 by at most one step.
    EXPECT_LE(d.passos(), 21u);
    // limpa clears the exhausted state. Afterwards, small conditions fold to the constants again
    // without reaching the budget.
    d.limpa();
    EXPECT_FALSE(d.esgotado());
    const int x = d.variavel(0, false);
    EXPECT_EQ(d.ou(x, d.variavel(0, true)), DiagramaDecisao::verdadeiro);
    EXPECT_EQ(d.e(x, d.variavel(0, true)), DiagramaDecisao::falso);
    EXPECT_FALSE(d.esgotado());
}
