/*
 * Checks the key filters behind the operand and message editors. digita feeds keys one by one
 * through filtra_tecla_operando, and each table row pairs a context (kind, stage and a third
 * field) with a starting text, the keys typed and the text expected. The backspace table runs
 * aplica_backspace, which shortens only block parameters. The message test covers
 * filtra_tecla_mensagem and backspace_mensagem, and the last test pins posicao_estagio's left, top
 * and width for several stages.
 */
#include "ide/editor/editor_operando.h"

#include <gtest/gtest.h>

#include <string>

using namespace korvel::editor;
using T = TTipoElemento;

namespace {

// Applies each key in turn to the growing text, as typing would, so a key can both restart and
// extend what came before.
std::string digita(ContextoFiltro ctx, std::string inicio, std::string_view teclas) {
    for (char k : teclas)
        inicio = filtra_tecla_operando(ctx, inicio, k);
    return inicio;
}

// One table row: the context, the starting text, the keys typed and the expected result.
struct CasoFiltro {
    ContextoFiltro ctx;
    const char* inicio;
    const char* teclas;
    const char* esperado;
};

} // namespace

TEST(FiltroOperando, KeysBuildTheTextByContext) {
    // The rows show keys the filter drops as well as keys it keeps. "R" plus "0" stays "R", and
    // "l53" becomes "L5/3" for NA with third field 3, but stays "L53" for B with 7.
    const CasoFiltro casos[] = {
        // contacts and coils: a family letter restarts the text
        {{T::NA, Estagio::operando, 3}, "R", "q12", "Q12"},
        {{T::NA, Estagio::operando, 3}, "R", "cr3", "CR3"},
        {{T::NA, Estagio::operando, 3}, "R", "0", "R"},
        {{T::NA, Estagio::operando, 3}, "R", "10", "R10"},
        {{T::NA, Estagio::operando, 3}, "R", "mkx!", "R"},
        {{T::NA, Estagio::operando, 3}, "R", "l53", "L5/3"},
        {{T::NA, Estagio::operando, 3}, "R", "l0", "L"},
        {{T::B, Estagio::operando, 7}, "R", "l53", "L53"},
        {{T::RBL, Estagio::entrada_rbl, 7}, "", "5i2", "I2"},
        // timer and counter operands keep their letter
        {{T::TON, Estagio::operando, 7}, "T", "a10", "T10"},
        {{T::CNT, Estagio::operando, 7}, "C", "r05", "C05"},
        // presets
        {{T::TON, Estagio::preset, 7}, "", "m5", "M5"},
        {{T::TON, Estagio::preset, 7}, "", "05", "05"},
        {{T::CNT, Estagio::preset, 7}, "", "5m", "5"},
        // MENU count: one digit 1..9
        {{T::MENU, Estagio::contagem_menu, 7}, "", "035", "5"},
        // comparator
        {{T::COMP, Estagio::comp_p1, 2}, "", "c12", "C12"},
        {{T::COMP, Estagio::comp_p1, 2}, "", "0l", "L"},
        {{T::COMP, Estagio::comp_p3, 2}, "", "l010", "L10"},
        {{T::COMP, Estagio::comp_p1, 2}, "", "k0x", "K0"},
        {{T::COMP, Estagio::comp_operador, 2}, "", "<>", ">"},
        // math block
        {{T::MAT, Estagio::mat_p1, 3}, "", "0k5", "k5"},
        {{T::MAT, Estagio::mat_p2, 3}, "", "L10", "L10"},
        {{T::FMATU, Estagio::mat_operador, 7}, "", "*/x", "/"},
        {{T::MAT, Estagio::mat_resultado, 3}, "", "k7", "7"},
        // moves
        {{T::MOV, Estagio::mov_p1, 7}, "", "K12", "K12"},
        {{T::MOVI, Estagio::mov_p1, 7}, "", "K12", "12"},
        {{T::MOVI, Estagio::mov_p2, 7}, "", "r4", "r4"},
        {{T::MOV, Estagio::mov_p2, 7}, "", "r4", "4"},
    };
    for (const CasoFiltro& caso : casos) {
        // The streamed kind number and keys tell which row failed.
        EXPECT_EQ(digita(caso.ctx, caso.inicio, caso.teclas), caso.esperado)
            << static_cast<int>(caso.ctx.tipo) << " " << caso.teclas;
    }
}

TEST(FiltroOperando, BackspaceOnlyInBlockParameters) {
    // MOV's "K12" loses its last character, while the NA operand, TON preset and RBL input keep
    // their text. A COMP operator stays, but a MAT operator clears.
    const CasoFiltro casos[] = {
        {{T::MOV, Estagio::mov_p1, 7}, "K12", "", "K1"},
        {{T::MOVI, Estagio::mov_p1, 7}, "12", "", "12"},
        {{T::MOV, Estagio::mov_p2, 7}, "L3", "", "L"},
        {{T::COMP, Estagio::comp_p1, 2}, "C1", "", "C"},
        {{T::COMP, Estagio::comp_p3, 2}, "", "", ""},
        {{T::COMP, Estagio::comp_operador, 2}, "<", "", "<"},
        {{T::MAT, Estagio::mat_operador, 2}, "+", "", ""},
        {{T::FMATU, Estagio::mat_resultado, 7}, "M7", "", "M"},
        {{T::NA, Estagio::operando, 2}, "R12", "", "R12"},
        {{T::TON, Estagio::preset, 7}, "10", "", "10"},
        {{T::RBL, Estagio::entrada_rbl, 7}, "I3", "", "I3"},
    };
    for (const CasoFiltro& caso : casos)
        EXPECT_EQ(aplica_backspace(caso.ctx, caso.inicio), caso.esperado) << caso.inicio;
}

TEST(FiltroOperando, MessageEditors) {
    std::string t = "M1,";
    // Every key after "Ab 1=," is refused, so w, W, y, Y, '!', '#' and the lone high byte all
    // vanish.
    for (char k : std::string("Ab 1=,wWyY!#\xc3"))
        t = filtra_tecla_mensagem(t, k);
    EXPECT_EQ(t, "M1,Ab 1=,");
    // Three-character texts such as "M1," are left as they are, while "M10," loses its comma.
    EXPECT_EQ(backspace_mensagem("M1,"), "M1,");
    EXPECT_EQ(backspace_mensagem("M1,A"), "M1,");
    EXPECT_EQ(backspace_mensagem("M10,"), "M10");
    // A message from a file may end in an accented letter: it goes whole, and the four-character
    // floor counts characters.
    EXPECT_EQ(backspace_mensagem("Café"), "Caf");
    EXPECT_EQ(backspace_mensagem("M1,€"), "M1,");
    EXPECT_EQ(backspace_mensagem("Mé,"), "Mé,");
    EXPECT_EQ(backspace_mensagem("M1,a\xa9"), "M1,a"); // a stray byte goes alone
}

TEST(FiltroOperando, EditorPositionsByStage) {
    struct Caso {
        Estagio e;
        Posicao p;
    };
    const Caso casos[] = {
        {Estagio::operando, {0, 0, 40}},        {Estagio::preset, {0, 25, 0}},
        {Estagio::contagem_menu, {19, 25, 20}}, {Estagio::mat_operador, {30, 13, 40}},
        {Estagio::mat_resultado, {6, 45, 40}},  {Estagio::comp_operador, {6, 28, 40}},
        {Estagio::mov_p2, {6, 43, 40}},
    };
    // Each case lists left, top and width in that order. For example, mat_operador sits at 30, 13
    // with width 40.
    for (const Caso& caso : casos) {
        const Posicao p = posicao_estagio(caso.e);
        EXPECT_EQ(p.esquerda, caso.p.esquerda);
        EXPECT_EQ(p.topo, caso.p.topo);
        EXPECT_EQ(p.largura, caso.p.largura);
    }
}
