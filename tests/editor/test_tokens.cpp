/*
 * Tests the conversion between the ladder grid and its token tables, and the row insert and delete
 * built on it. monta_tabela_programa writes each row as tokens: token 1 holds the row header,
 * column c fills token 2c with its kind or operand and token 2c+1 with its link or parameters, and
 * token 16 holds a MENU's texts. monta_linhas reads the tables back into a program and writes
 * timer and counter presets, indexed by row, through PortaTabelas into the simulation tables.
 * insere_linha and elimina_linha shift rows through these tables, keep row labels as text, and
 * must keep the ten MENU texts while any MENU cell is left.
 */
#include "ide/compiler/compilador.h"
#include "ide/editor/tokens.h"
#include "ide/simulation/porta_tabelas.h"

#include "tests/compiler/construtor.h"
#include "tests/editor/poe_celula.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace korvel::editor;
using korvel::editor::teste::poe;
using korvel::simulation::PortaTabelas;
using korvel::simulation::TabelasSimulacao;

namespace {

// Row r carries its own number in an NA operand and a coil, so shifts are easy to follow.
void linha_marcada(LadderProgram& p, int r) {
    // The input number is r % 100 + 1, so row 5 gets I6, row 349 gets I50 and row 350 gets I51.
    // The TON preset repeats the row number.
    poe(p, 1, r, TTipoElemento::NA, "I" + std::to_string(r % 100 + 1));
    poe(p, 7, r, TTipoElemento::TON, "T1", {"PT " + std::to_string(r)});
    p.rotulo_linha(r) = "linha " + std::to_string(r);
}

} // namespace

TEST(MontaTabelaPrograma, RowOneCarriesHeaderCommentAndCells) {
    auto p = std::make_unique<LadderProgram>();
    poe(*p, 1, 1, TTipoElemento::NA, "I1");
    poe(*p, 7, 1, TTipoElemento::B, "Q1");
    const auto t = monta_tabela_programa(*p);

    // Row 1's first operand token carries the controller model as two digits, followed by the
    // label, a carriage return and the row number. The element table and the other rows leave out
    // the model.
    EXPECT_EQ(t.tabela_operandos(1, 1), "$01$L1:\r1");
    EXPECT_EQ(t.tabela_elementos(1, 1), "$L1:\r1");
    EXPECT_EQ(t.tabela_operandos(2, 1), "$L2:\r2");
    const char* op[] = {"I1", "v", "v", "v", "v", "v", "Q1"};
    const char* el[] = {"NA", "v", "v", "v", "v", "v", "B"};
    // Column c uses tokens 2c and 2c+1, so columns 1 to 7 cover tokens 2 to 15. An empty cell is
    // "v", and an unlinked column writes "L" in the operand table and "v" as its parameters.
    for (int c = 1; c <= 7; ++c) {
        EXPECT_EQ(t.tabela_operandos(1, 2 * c), op[c - 1]) << c;
        EXPECT_EQ(t.tabela_operandos(1, 2 * c + 1), "L") << c;
        EXPECT_EQ(t.tabela_elementos(1, 2 * c), el[c - 1]) << c;
        EXPECT_EQ(t.tabela_elementos(1, 2 * c + 1), "v") << c;
    }
    // Tokens 16 to 20 stay empty in a row with no MENU.
    for (int k = 16; k <= 20; ++k) {
        EXPECT_EQ(t.tabela_operandos(1, k), "");
        EXPECT_EQ(t.tabela_elementos(1, k), "");
    }
}

TEST(MontaTabelaPrograma, ModelHeader) {
    struct Caso {
        int modelo;
        const char* token;
    };
    for (const Caso& k :
         {Caso{1, "$01$L1:\r1"}, Caso{9, "$09$L1:\r1"}, Caso{12, "$12$L1:\r1"}, Caso{71, "$71$L1:\r1"}}) {
        auto p = std::make_unique<LadderProgram>();
        p->tipo_controlador = k.modelo;
        EXPECT_EQ(monta_tabela_programa(*p).tabela_operandos(1, 1), k.token);
    }
}

TEST(MontaTabelaPrograma, BlockParametersAndUnwrittenTokens) {
    auto p = std::make_unique<LadderProgram>();
    poe(*p, 2, 3, TTipoElemento::COMP, "COMP", {"M1", ">", "K5"});
    poe(*p, 3, 4, TTipoElemento::MAT, "MAT", {"M1", "+", "K2", "=", "M3"});
    poe(*p, 7, 4, TTipoElemento::FMAT, "FMAT");
    poe(*p, 7, 5, TTipoElemento::FMATU, "", {"L1", "*", "M2", "=", "M9"});
    poe(*p, 7, 6, TTipoElemento::MOVI, "p", {"K3", "M4"});
    poe(*p, 7, 7, TTipoElemento::CNT, "C2", {"CPM[5]"});
    p->celula(4, 8).ligacao_vertical = true; // under an empty cell
    poe(*p, 6, 8, TTipoElemento::H);

    const auto t = monta_tabela_programa(*p);
    // Block parameters go to the element table's token 2c+1, each followed by ";", so the COMP in
    // column 2 lands in token 5.
    EXPECT_EQ(t.tabela_elementos(3, 5), "M1;>;K5;");
    EXPECT_EQ(t.tabela_operandos(3, 4), "COMP");
    EXPECT_EQ(t.tabela_elementos(4, 7), "M1;+;K2;M3;=;"); // result before the "="
    EXPECT_EQ(t.tabela_elementos(4, 14), "FMAT");
    EXPECT_EQ(t.tabela_elementos(4, 15), "v");
    // An empty operand is written as "v", the same as an empty cell.
    EXPECT_EQ(t.tabela_operandos(5, 14), "v");
    EXPECT_EQ(t.tabela_elementos(5, 15), "L1;*;M2;M9;=;");
    EXPECT_EQ(t.tabela_elementos(6, 15), "K3;M4;");
    // A single parameter, such as a counter's memory preset, is written without a trailing ";".
    EXPECT_EQ(t.tabela_elementos(7, 15), "CPM[5]");
    EXPECT_EQ(t.tabela_operandos(8, 8), "v");
    // The vertical link under the empty cell in column 4 is "V" in operand token 9, where an
    // unlinked column has "L".
    EXPECT_EQ(t.tabela_operandos(8, 9), "V");
    EXPECT_EQ(t.tabela_operandos(8, 12), "H");
    EXPECT_EQ(t.tabela_elementos(8, 12), "H");
}

TEST(MontaTabelaPrograma, MenuMessagesGoToTokenSixteenOfItsRow) {
    auto p = std::make_unique<LadderProgram>();
    poe(*p, 7, 2, TTipoElemento::MENU, "Z1", {"3"});
    p->mensagem_menu(1) = "UM";
    p->mensagem_menu(3) = "TRÊS";
    const auto t = monta_tabela_programa(*p);
    EXPECT_EQ(t.tabela_elementos(2, 14), "MENU");
    EXPECT_EQ(t.tabela_elementos(2, 15), "3");
    // The ten texts are written in order, each followed by ";", so empty ones still keep their
    // places: UM, one empty, TRÊS, then seven empty.
    EXPECT_EQ(t.tabela_elementos(2, 16), "UM;;TRÊS;;;;;;;;");
    EXPECT_EQ(t.tabela_elementos(1, 16), "");
}

TEST(MontaLinhas, RebuildInPlaceRestoresTheGrid) {
    auto p = std::make_unique<LadderProgram>();
    poe(*p, 1, 1, TTipoElemento::NF, "R3");
    poe(*p, 2, 1, TTipoElemento::COMP, "COMP", {"M1", "<>", "K5"});
    poe(*p, 3, 2, TTipoElemento::MAT, "MAT", {"M1", "+", "K2", "=", "M3"});
    poe(*p, 7, 2, TTipoElemento::FMAT, "FMAT");
    poe(*p, 7, 3, TTipoElemento::FMATU, "", {"L1", "*", "M2", "=", "M9"});
    poe(*p, 7, 4, TTipoElemento::MENU, "Z1", {"2"});
    poe(*p, 7, 5, TTipoElemento::RBL, "L2", {"I[03]"});
    poe(*p, 7, 6, TTipoElemento::TON, "T4", {"PT 250"});
    poe(*p, 7, 7, TTipoElemento::CNT, "C4", {"CPM[9]"});
    p->celula(5, 9).ligacao_vertical = true;
    p->mensagem_menu(1) = "A";
    p->mensagem_menu(2) = "B";
    const auto t = monta_tabela_programa(*p);

    auto q = std::make_unique<LadderProgram>(*p);
    auto sim = std::make_unique<TabelasSimulacao>();
    PortaTabelas porta{*sim};
    sim->preset_c[7] = 77;
    // q is cleared from row 1, so the rebuild has to produce every cell and label from the tables.
    q->apaga_linhas_a_partir(1);
    Progresso prog;
    // Rebuilds from row 1 with a shift of 0 and reports progress to prog.
    monta_linhas(*q, porta, t, 1, 0, &prog);
    EXPECT_EQ(*q, *p);
    // Presets go to the simulation table by row: the TON in row 6 with PT 250 sets preset_t[6].
    EXPECT_EQ(sim->preset_t[6], 250);
    EXPECT_EQ(sim->preset_c[7], 77); // a memory preset leaves the table alone
    // Progress advances by one step for each of the 7 cells of all 350 rows, not only for the rows
    // that hold elements.
    EXPECT_EQ(prog.posicao_progresso, 350 * 7 * passo_celula_montada);
}

TEST(MontaLinhas, OddTokensFromAFile) {
    auto p = std::make_unique<LadderProgram>();
    auto sim = std::make_unique<TabelasSimulacao>();
    PortaTabelas porta{*sim};
    TabelasPrograma t;
    // Writes one cell's four tokens for row r and column c; the link token defaults to "L",
    // meaning no link.
    auto cel = [&](int r, int c, const char* op, const char* el, const char* par, const char* lig = "L") {
        t.tabela_operandos(r, 2 * c) = op;
        t.tabela_operandos(r, 2 * c + 1) = lig;
        t.tabela_elementos(r, 2 * c) = el;
        t.tabela_elementos(r, 2 * c + 1) = par;
    };
    // The earlier value 9 shows that an unreadable preset still overwrites the table, with 0.
    sim->preset_t[1] = 9;
    cel(1, 7, "T1", "TON", "PT abc");        // not a number: 0, never an abort
    cel(2, 7, "T2", "TON", "PT 1234567899"); // only characters 4..11 count
    cel(3, 7, "C1", "CNT", "CP 0012");       // leading zeros mean the same number
    cel(4, 3, "X", "AIN", "v", "V");         // unknown kinds leave the cell, the link still comes
    cel(11, 7, "Z", "MENU", "3");            // MENU has labels in rows 1..10 only
    cel(5, 2, "COMP", "COMP", "M1;>");       // text after the last ";" is dropped
    monta_linhas(*p, porta, t, 1, 0);

    EXPECT_EQ(sim->preset_t[1], 0);
    // In "PT 1234567899", characters 4 to 11 are "12345678", so the trailing "99" is dropped.
    EXPECT_EQ(sim->preset_t[2], 12345678);
    EXPECT_EQ(sim->preset_c[3], 12);
    EXPECT_EQ(p->celula(3, 4).tipo, TTipoElemento::vazio);
    EXPECT_TRUE(p->celula(3, 4).ligacao_vertical);
    EXPECT_EQ(p->celula(7, 11), Celula{});
    EXPECT_EQ(p->celula(2, 5).parametros[param::comp_p1], "M1");
    EXPECT_EQ(p->celula(2, 5).parametros[param::comp_op], "");
}

// Clearing and rebuilding stop at the last row written: a table reused from a full program must
// come out as clean as a new one, and a token in row 350 alone must still be built.
TEST(TTabelaTokens, ReusedTablesKeepNothingOfTheLastProgram) {
    auto cheio = std::make_unique<LadderProgram>();
    for (int r = 1; r <= num_linhas; ++r)
        linha_marcada(*cheio, r);
    TabelasPrograma t;
    // Filling all 350 rows first leaves tokens in every row of t, which the shorter program must
    // then clear.
    monta_tabela_programa(*cheio, t);

    auto curto = std::make_unique<LadderProgram>();
    linha_marcada(*curto, 1);
    // After the one-row program is written over it with 2 as the third argument, rows 1 and 2 hold
    // the new tokens and every token of rows 3 to 350 must be empty.
    monta_tabela_programa(*curto, t, 2);
    EXPECT_EQ(t.tabela_elementos(1, 14), "TON");
    EXPECT_EQ(t.tabela_elementos(2, 1), "$L2:\r2");
    for (int r = 3; r <= num_linhas; ++r)
        for (int k = 1; k <= num_tokens; ++k)
            ASSERT_EQ(t.tabela_operandos(r, k) + t.tabela_elementos(r, k), "") << r << "," << k;
    t.tabela_operandos.esvazia();
    t.tabela_elementos.esvazia();
    // Once esvazia has cleared both tables, t must compare equal to a new TabelasPrograma.
    EXPECT_EQ(t, TabelasPrograma{});

    // Only row 350's column-3 link token is set, so the rebuild must reach the very last row to
    // place that link.
    t.tabela_operandos(num_linhas, 2 * 3 + 1) = "V";
    auto p = std::make_unique<LadderProgram>();
    auto sim = std::make_unique<TabelasSimulacao>();
    PortaTabelas porta{*sim};
    monta_linhas(*p, porta, t, 1, 0);
    EXPECT_TRUE(p->celula(3, num_linhas).ligacao_vertical);
}

TEST(InsereLinha, FromRowFiveShiftsDownAndLosesRowThreeFifty) {
    auto p = std::make_unique<LadderProgram>();
    for (int r : {4, 5, 6, 349, 350})
        linha_marcada(*p, r);
    p->celula(2, 5).ligacao_vertical = true;
    auto sim = std::make_unique<TabelasSimulacao>();
    PortaTabelas porta{*sim};
    // Inserting at row 5 moves rows 5 to 349 down by one and drops old row 350.
    ASSERT_TRUE(insere_linha(*p, porta, 5).feita);

    EXPECT_EQ(p->celula(1, 4).operando, "I5");
    EXPECT_EQ(p->rotulo_linha(4), "linha 4");
    for (int c = 1; c <= 7; ++c)
        EXPECT_EQ(p->celula(c, 5), Celula{});
    // The new row 5 is empty, and so is its label.
    EXPECT_EQ(p->rotulo_linha(5), "");
    EXPECT_EQ(p->celula(1, 6).operando, "I6");
    EXPECT_TRUE(p->celula(2, 6).ligacao_vertical);
    EXPECT_EQ(p->rotulo_linha(6), "linha 5");
    EXPECT_EQ(p->rotulo_linha(7), "linha 6");
    // Old row 5's preset, PT 5, follows its cell to row 6.
    EXPECT_EQ(sim->preset_t[6], 5);
    EXPECT_EQ(p->celula(1, 350).operando, "I50"); // old row 349
    EXPECT_EQ(p->rotulo_linha(350), "linha 349");
    // Labels move as text and are not renumbered: row 8 shows old row 7's default "L7:".
    EXPECT_EQ(p->rotulo_linha(8), "L7:");
}

TEST(EliminaLinha, RowFiveDeletedMovesSixOnUp) {
    auto p = std::make_unique<LadderProgram>();
    for (int r : {4, 5, 6, 350})
        linha_marcada(*p, r);
    auto sim = std::make_unique<TabelasSimulacao>();
    PortaTabelas porta{*sim};
    // Deleting row 5 drops it and moves rows 6 to 350 up by one.
    ASSERT_TRUE(elimina_linha(*p, porta, 5)); // monta_linhas(6, -1)

    EXPECT_EQ(p->celula(1, 4).operando, "I5");
    EXPECT_EQ(p->celula(1, 5).operando, "I7");
    EXPECT_EQ(p->rotulo_linha(5), "linha 6");
    EXPECT_EQ(sim->preset_t[5], 6);
    // Old row 350, with I51, now stands in row 349.
    EXPECT_EQ(p->celula(1, 349).operando, "I51");
    EXPECT_EQ(p->rotulo_linha(349), "linha 350");
    for (int c = 1; c <= 7; ++c)
        EXPECT_EQ(p->celula(c, 350), Celula{});
    EXPECT_EQ(p->rotulo_linha(350), "linha 350"); // row 350's label keeps its caption
}

TEST(InsereEliminaLinha, RowOneAndOutsideChangeNothing) {
    auto p = std::make_unique<LadderProgram>();
    linha_marcada(*p, 1);
    const auto antes = std::make_unique<LadderProgram>(*p);
    auto sim = std::make_unique<TabelasSimulacao>();
    PortaTabelas porta{*sim};
    // Both calls refuse row 1, row 0 and row 351 and leave the program as it was.
    for (int r : {1, 0, 351}) {
        EXPECT_FALSE(insere_linha(*p, porta, r).feita);
        EXPECT_FALSE(elimina_linha(*p, porta, r));
    }
    EXPECT_EQ(*p, *antes);
}

TEST(InsereEliminaLinha, MenuMessagesAreRebuiltNotDoubled) {
    auto p = std::make_unique<LadderProgram>();
    poe(*p, 7, 3, TTipoElemento::MENU, "Z1", {"1"});
    p->mensagem_menu(1) = "OLA";
    auto sim = std::make_unique<TabelasSimulacao>();
    PortaTabelas porta{*sim};
    // Inserting at row 2 moves the MENU from row 3 to row 4; deleting row 2 moves it back.
    ASSERT_TRUE(insere_linha(*p, porta, 2).feita);
    EXPECT_EQ(p->celula(7, 4).tipo, TTipoElemento::MENU);
    EXPECT_EQ(p->mensagem_menu(1), "OLA");
    ASSERT_TRUE(elimina_linha(*p, porta, 2));
    EXPECT_EQ(p->celula(7, 3).tipo, TTipoElemento::MENU);
    EXPECT_EQ(p->mensagem_menu(1), "OLA");
}

// Both MENU rows hold the one set of texts; a rebuild takes it once, from the first.
TEST(InsereEliminaLinha, TwoMenuCellsBelowKeepOneSetOfTexts) {
    auto p = std::make_unique<LadderProgram>();
    poe(*p, 7, 4, TTipoElemento::MENU, "Z1", {"2"});
    poe(*p, 7, 8, TTipoElemento::MENU, "Z1", {"2"});
    p->mensagem_menu(1) = "M1,A,1,0";
    p->mensagem_menu(2) = "M2,B,2,1";
    auto sim = std::make_unique<TabelasSimulacao>();
    PortaTabelas porta{*sim};
    const auto confere = [&](int primeira, int segunda) {
        EXPECT_EQ(p->celula(7, primeira).tipo, TTipoElemento::MENU);
        EXPECT_EQ(p->celula(7, segunda).tipo, TTipoElemento::MENU);
        EXPECT_EQ(p->mensagem_menu(1), "M1,A,1,0");
        EXPECT_EQ(p->mensagem_menu(2), "M2,B,2,1");
        // Message 3 must stay empty, because the second MENU's rebuild must not append another
        // copy of the texts.
        EXPECT_EQ(p->mensagem_menu(3), "");
    };
    ASSERT_TRUE(insere_linha(*p, porta, 2).feita);
    confere(5, 9);
    // Row 7 lies between the MENU rows 5 and 9, so only the lower one moves, to row 10.
    ASSERT_TRUE(insere_linha(*p, porta, 7).feita); // between the two
    confere(5, 10);
    ASSERT_TRUE(elimina_linha(*p, porta, 2));
    confere(4, 9);
    ASSERT_TRUE(elimina_linha(*p, porta, 2));
    confere(3, 8);
}

// The ten texts belong to the program while any MENU cell stands. A row edit that clears one MENU
// and leaves another must keep them, or the next compile stops on an empty message.
TEST(InsereEliminaLinha, MenuTextsStayWhileAMenuCellRemains) {
    struct Caso {
        const char* nome;
        int menu_a, menu_b; // the rows of the two MENU cells
        bool insere;
        int linha;
        int fica_a, fica_b; // where the MENU cells stand afterwards (0: gone)
    };
    const Caso casos[] = {
        {"delete the lower MENU's row", 1, 3, false, 3, 1, 0},
        {"delete the upper MENU's row", 2, 4, false, 2, 0, 3},
        {"delete the lower MENU's row, both below row 1", 2, 4, false, 4, 2, 0},
        {"insert above both", 2, 4, true, 2, 3, 5},
        {"insert between them", 2, 4, true, 3, 2, 5},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        auto p = std::make_unique<LadderProgram>();
        for (int r : {k.menu_a, k.menu_b}) {
            // Both MENU rows get the same input in column 1 and the same single message, through
            // the compiler tests' builders.
            korvel::compiler::teste::linha(*p, r, {"I1", "-", "-", "-", "-", "-", ""});
            korvel::compiler::teste::menu(*p, r, "1", {"M1,AAA,1,0"});
        }
        auto sim = std::make_unique<TabelasSimulacao>();
        PortaTabelas porta{*sim};
        if (k.insere) {
            ASSERT_TRUE(insere_linha(*p, porta, k.linha).feita);
        } else {
            ASSERT_TRUE(elimina_linha(*p, porta, k.linha));
        }
        for (int r : {k.fica_a, k.fica_b}) {
            if (r != 0) {
                EXPECT_EQ(p->celula(7, r).tipo, TTipoElemento::MENU) << r;
            }
        }
        EXPECT_EQ(p->mensagem_menu(1), "M1,AAA,1,0");
        for (int n = 2; n <= num_mensagens_menu; ++n)
            EXPECT_EQ(p->mensagem_menu(n), "") << n;

        // The program is compiled with controller type 1. It must succeed and emit the LCD write
        // for message 1's text, which cannot happen if the texts were emptied.
        const auto c = korvel::compiler::compila(*p, 1);
        EXPECT_FALSE(c.erro) << (c.erro ? c.erro->mensagem.texto : "");
        EXPECT_NE(std::find(c.linhas_plc.begin(), c.linhas_plc.end(), "lcd_wrstring(\"AAA\",0);"),
                  c.linhas_plc.end());
    }
}

// The last MENU cell takes the texts with it.
TEST(InsereEliminaLinha, DeletingTheOnlyMenuRowEmptiesTheTexts) {
    auto p = std::make_unique<LadderProgram>();
    poe(*p, 7, 3, TTipoElemento::MENU, "Z1", {"1"});
    p->mensagem_menu(1) = "M1,AAA,1,0";
    auto sim = std::make_unique<TabelasSimulacao>();
    PortaTabelas porta{*sim};
    ASSERT_TRUE(elimina_linha(*p, porta, 3));
    EXPECT_EQ(p->mensagem_menu(1), "");
}

// A MENU has labels in rows 1..10 only: an insert that would push one past row 10 is refused, as
// the palette refuses it, and changes nothing.
TEST(InsereLinha, NeverPushesAMenuPastRowTen) {
    struct Caso {
        int menu, linha;
        bool feita;
    };
    // A MENU in row 10 blocks an insert at or above it, since that would push it to row 11. An
    // insert at row 11 leaves it in place, and a MENU in row 9 may move down to row 10.
    for (const Caso& k : {Caso{10, 4, false}, Caso{10, 10, false}, Caso{10, 11, true}, Caso{9, 4, true}}) {
        SCOPED_TRACE("MENU in row " + std::to_string(k.menu) + ", insert at " + std::to_string(k.linha));
        auto p = std::make_unique<LadderProgram>();
        poe(*p, 7, k.menu, TTipoElemento::MENU, "Z1", {"2"});
        p->mensagem_menu(1) = "M1,AAA,1,0";
        const auto antes = std::make_unique<LadderProgram>(*p);
        auto sim = std::make_unique<TabelasSimulacao>();
        PortaTabelas porta{*sim};
        const EdicaoLinha e = insere_linha(*p, porta, k.linha);
        EXPECT_EQ(e.feita, k.feita);
        if (k.feita) {
            EXPECT_FALSE(e.recusa);
            // The MENU moves down only when the insert row is at or above it.
            EXPECT_EQ(p->celula(7, k.menu + (k.linha <= k.menu ? 1 : 0)).tipo, TTipoElemento::MENU);
            EXPECT_EQ(p->mensagem_menu(1), "M1,AAA,1,0");
        } else {
            ASSERT_TRUE(e.recusa);
            EXPECT_EQ(*e.recusa, (korvel::Mensagem{
                                     "Não é possível inserir uma linha: o elemento MENU deve ficar entre as "
                                     "linhas 1 e 10 !",
                                     "Atenção !!!", korvel::TipoCaixa::titulada}));
            // A refused insert changes nothing, as the comparison with the copy taken before
            // shows.
            EXPECT_EQ(*p, *antes);
        }
    }
}
