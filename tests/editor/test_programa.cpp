/*
 * Checks the LadderProgram grid model on its own: default row labels and controller type, clearing
 * one row, clearing from a row down, emptying one cell, the round trip between element kinds and
 * their mnemonics, and how a row is cited in messages. The program holds the ten MENU texts, and
 * the clearing tests show they are dropped only when no MENU cell is left.
 */
#include "ide/editor/programa.h"

#include <gtest/gtest.h>

using namespace korvel::editor;

TEST(LadderProgram, StartsEmptyWithNumberedRows) {
    LadderProgram p;
    // Each row's default label is "L" plus its number and a colon, up to row 350.
    EXPECT_EQ(p.rotulo_linha(1), "L1:");
    EXPECT_EQ(p.rotulo_linha(350), "L350:");
    EXPECT_EQ(p.celula(7, 350).tipo, TTipoElemento::vazio);
    EXPECT_EQ(p.tipo_controlador, 1);
}

TEST(LadderProgram, ClearingFromARowKeepsTheRowsAbove) {
    LadderProgram p;
    p.celula(1, 4).tipo = TTipoElemento::NA;
    p.celula(1, 4).operando = "I1";
    p.celula(2, 5).tipo = TTipoElemento::NF;
    p.celula(2, 5).ligacao_vertical = true;
    p.celula(7, 6).tipo = TTipoElemento::MENU;
    p.mensagem_menu(1) = "OLA";
    // Rows 5 and down are cleared, taking the NF at (2, 5) with its link and the only MENU at (7,
    // 6).
    p.apaga_linhas_a_partir(5);
    EXPECT_EQ(p.celula(1, 4).operando, "I1");
    EXPECT_EQ(p.celula(2, 5), Celula{});
    EXPECT_EQ(p.mensagem_menu(1), ""); // the last MENU took its texts

    // A MENU above the cleared rows still shows the texts.
    p.celula(7, 2).tipo = TTipoElemento::MENU;
    p.celula(7, 6).tipo = TTipoElemento::MENU;
    p.mensagem_menu(1) = "OLA";
    p.apaga_linhas_a_partir(5);
    EXPECT_EQ(p.celula(7, 6), Celula{});
    EXPECT_EQ(p.mensagem_menu(1), "OLA");
}

TEST(LadderProgram, ClearingOneRowForAMathBlock) {
    LadderProgram p;
    p.celula(1, 3).tipo = TTipoElemento::NA;
    p.celula(1, 3).ligacao_vertical = true;
    p.celula(2, 3).tipo = TTipoElemento::MAT;
    p.celula(7, 3).tipo = TTipoElemento::FMAT;
    p.celula(7, 3).ligacao_vertical = true;
    p.celula(6, 3).tipo = TTipoElemento::MENU;
    p.mensagem_menu(2) = "kept";
    // Clearing row 3 empties column 1 but keeps the MAT and FMAT pair in place, dropping only the
    // FMAT's vertical link.
    p.apaga_linha(3);
    EXPECT_EQ(p.celula(1, 3), Celula{});
    EXPECT_EQ(p.celula(2, 3).tipo, TTipoElemento::MAT);
    EXPECT_EQ(p.celula(7, 3).tipo, TTipoElemento::FMAT);
    EXPECT_FALSE(p.celula(7, 3).ligacao_vertical);
    EXPECT_EQ(p.mensagem_menu(2), "kept");
}

TEST(LadderProgram, EmptyingACellKeepsItsLink) {
    LadderProgram p;
    auto& c = p.celula(3, 2);
    c.tipo = TTipoElemento::TON;
    c.operando = "T1";
    c.parametros[param::preset] = "PT 10";
    c.ligacao_vertical = true;
    p.esvazia_celula(3, 2);
    EXPECT_EQ(c.tipo, TTipoElemento::vazio);
    EXPECT_TRUE(c.operando.empty());
    EXPECT_TRUE(c.parametros[param::preset].empty());
    EXPECT_TRUE(c.ligacao_vertical);
}

TEST(Elementos, MnemonicsRoundTrip) {
    for (int i = 0; i < num_tipos; ++i) {
        const auto t = static_cast<TTipoElemento>(i);
        const auto volta = tipo_por_mnemonico(mnemonico(t));
        ASSERT_TRUE(volta.has_value());
        // Every kind maps back to itself except AIN, whose mnemonic reads back as an empty cell.
        EXPECT_EQ(*volta, t == TTipoElemento::AIN ? TTipoElemento::vazio : t);
    }
    EXPECT_FALSE(tipo_por_mnemonico("XYZ").has_value());
}

// Messages name a row by its number, and by its label where the label is not the row's own.
TEST(LadderProgram, MessagesCiteARowWithItsLabelWhereItMoved) {
    const struct {
        const char* rotulo;
        const char* citada;
    } casos[] = {
        {"L85:", "85"},
        {"L88:", "85 (\"L88:\")"},
        {"Partida do motor", "85 (\"Partida do motor\")"},
        {"", "85"}, // a row joined to the one above shows no label
    };
    LadderProgram p;
    for (const auto& c : casos) {
        p.rotulo_linha(85) = c.rotulo;
        // "L85:" is the row's own default label, so only the number is cited; "L88:" and free text
        // are added in quotes. The member and the free function must agree.
        EXPECT_EQ(p.cita_linha(85), c.citada) << c.rotulo;
        EXPECT_EQ(cita_linha(85, c.rotulo), c.citada) << c.rotulo;
    }
}
