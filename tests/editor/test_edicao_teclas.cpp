/*
 * Drives the editing core's key handling through a test bench. Arrows move a cursor over a grid of
 * seven columns and 350 rows, enter and delete act on the cell or on the open in-place editor, and
 * clicks move the cursor. Each test builds a fresh bench, so cursor, program and open editors
 * never carry over between cases. Several tests check that an open comment, message or operand
 * editor holds back arrows and clicks until its text is committed. They also check that a refused
 * commit keeps both the editor and the cursor where they were.
 */
#include "edicao_fixture.h"

using namespace korvel;
using namespace korvel::editor;
using korvel::editor::teste::Bancada;
using T = TTipoElemento;

TEST(Teclas, ArrowsStopAtTheGridEdges) {
    struct Caso {
        Cursor de;
        Tecla tecla;
        Cursor para;
    };
    // Cursor is {column, row}. The first four cases sit on an edge (column 7, column 1, row 1, row
    // 350) and must not move; the last four start inside the grid and move by one.
    const Caso casos[] = {
        {{7, 3}, Tecla::direita, {7, 3}}, {{1, 3}, Tecla::esquerda, {1, 3}},
        {{3, 1}, Tecla::cima, {3, 1}},    {{3, 350}, Tecla::baixo, {3, 350}},
        {{3, 3}, Tecla::direita, {4, 3}}, {{3, 3}, Tecla::esquerda, {2, 3}},
        {{3, 3}, Tecla::cima, {3, 2}},    {{3, 3}, Tecla::baixo, {3, 4}},
    };
    for (const Caso& caso : casos) {
        Bancada b;
        b.cursor = caso.de;
        b.editor.tecla_pressionada(caso.tecla);
        EXPECT_EQ(b.cursor, caso.para) << caso.de.coluna << "," << caso.de.linha;
    }
}

TEST(Teclas, ScrollingFollowsTheRow) {
    struct Caso {
        int linha;
        Tecla tecla;
        Rolagem rolagem;
        const char* legenda;
    };
    // Scrolling depends on the starting row: down from row 5 scrolls down, down from 4 does not,
    // up from 3 reaches the top and up from 6 scrolls up. Down from row 350 still reports a
    // downward scroll but gives no row caption, because the cursor cannot move.
    const Caso casos[] = {
        {5, Tecla::baixo, Rolagem::desce, "Lin: 6"}, {4, Tecla::baixo, Rolagem::nenhuma, "Lin: 5"},
        {3, Tecla::cima, Rolagem::topo, "Lin: 2"},   {4, Tecla::cima, Rolagem::nenhuma, "Lin: 3"},
        {6, Tecla::cima, Rolagem::sobe, "Lin: 5"},   {350, Tecla::baixo, Rolagem::desce, nullptr},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.linha);
        Bancada b;
        b.vai(2, caso.linha);
        const ResultadoEdicao r = b.editor.tecla_pressionada(caso.tecla);
        EXPECT_EQ(r.rolagem, caso.rolagem);
        if (caso.legenda) {
            EXPECT_EQ(r.legenda_linha, caso.legenda);
        } else {
            EXPECT_FALSE(r.legenda_linha.has_value());
        }
    }
}

TEST(Teclas, EnterCommitsTheCommentEditor) {
    Bancada b;
    b.vai(4, 9);
    // The comment editor opens with the row's current label, here the default one for row 12.
    b.editor.abre_comentario(12);
    EXPECT_EQ(b.editor.editor_comentario().texto, "L12:");
    b.editor.define_texto_comentario("liga! bomba");
    // The arrows wait while the comment is open.
    b.editor.tecla_pressionada(Tecla::baixo);
    EXPECT_EQ(b.cursor, (Cursor{4, 9}));
    b.editor.tecla_pressionada(Tecla::enter);
    // The committed label drops the "!" that was typed in the editor.
    EXPECT_EQ(b.programa.rotulo_linha(12), "liga bomba");
    EXPECT_FALSE(b.editor.editor_comentario().visivel);
    EXPECT_EQ(b.cursor, (Cursor{4, 9}));
}

TEST(Teclas, DeleteEmptiesTheCellAndStepsRight) {
    Bancada b;
    b.poe(T::TON, 7, 4, "T1");
    b.cel(7, 4).parametros[param::preset] = "PT 10";
    ResultadoEdicao r = b.clica(Botao::ligacao_vertical, 7, 4); // no effect in column 7
    r = b.editor.tecla_pressionada(Tecla::apagar);
    // Deleting in column 7 empties the whole cell, preset included, and leaves the cursor there
    // because there is no column to its right.
    EXPECT_EQ(b.cel(7, 4), Celula{});
    EXPECT_EQ(b.cursor, (Cursor{7, 4}));
    EXPECT_TRUE(r.desabilita_simul);

    b.poe(T::NA, 3, 4, "I1");
    b.cel(3, 4).ligacao_vertical = true;
    b.vai(3, 4);
    r = b.editor.tecla_pressionada(Tecla::apagar);
    // The vertical link survives the delete; only kind, operand and parameters are cleared, and
    // the cursor steps right to column 4.
    EXPECT_EQ(b.cel(3, 4), (Celula{T::vazio, "", true, {}}));
    EXPECT_EQ(b.cursor, (Cursor{4, 4}));
    EXPECT_EQ(r.legenda_coluna, "Col: 4");

    // Nothing while the simulation runs.
    b.poe(T::NF, 4, 4, "I2");
    b.editor.simulando = true;
    // The program is copied before the key so that any change to it shows up in the comparison.
    const LadderProgram antes = b.programa;
    r = b.editor.tecla_pressionada(Tecla::apagar);
    EXPECT_EQ(b.programa, antes);
    EXPECT_FALSE(r.desabilita_simul);
}

namespace {

// A MENU in row 2 with its three message editors open.
void menu_aberto(Bancada& b) {
    b.poe(T::MENU, 7, 2, "Z1");
    b.cel(7, 2).parametros[param::preset] = "2";
    // Double-clicking the MENU's count label and entering 3 opens one message editor for each
    // counted message.
    b.editor.duplo_clique(RotuloEditavel::contagem_menu, 7, 2);
    b.entra("3");
    ASSERT_EQ(b.editor.mensagens_visiveis(), 3);
}

} // namespace

TEST(Teclas, MessageEditorsHoldTheCursorButForUp) {
    Bancada b;
    menu_aberto(b);
    for (Tecla t : {Tecla::esquerda, Tecla::direita, Tecla::baixo}) {
        b.editor.tecla_pressionada(t);
        EXPECT_EQ(b.cursor, (Cursor{7, 2}));
    }
    b.editor.tecla_pressionada(Tecla::cima);
    EXPECT_EQ(b.cursor, (Cursor{7, 1}));
}

TEST(Teclas, RemovingAMenuReleasesTheArrows) {
    Bancada b;
    menu_aberto(b);
    b.editor.tecla_pressionada(Tecla::apagar);
    EXPECT_EQ(b.editor.mensagens_visiveis(), 0);
    b.vai(7, 2);
    b.editor.tecla_pressionada(Tecla::esquerda);
    EXPECT_EQ(b.cursor, (Cursor{6, 2}));

    // Placing over it does the same.
    Bancada c;
    menu_aberto(c);
    c.editor.clica(Botao::B);
    EXPECT_EQ(c.editor.mensagens_visiveis(), 0);
}

TEST(Teclas, AFailedCommitStopsTheArrow) {
    for (Tecla t : {Tecla::esquerda, Tecla::direita, Tecla::cima, Tecla::baixo}) {
        Bancada b;
        b.clica(Botao::NA, 3, 5); // editor opens with "R" alone
        // Each arrow first tries to commit the open operand. The refusal comes back as exactly one
        // message and the arrow is not applied.
        const ResultadoEdicao r = b.editor.tecla_pressionada(t);
        EXPECT_EQ(b.cursor, (Cursor{3, 5}));
        ASSERT_EQ(r.mensagens.size(), 1u);
        EXPECT_EQ(r.mensagens[0].texto, "Operador R Inválido !!!");
        EXPECT_TRUE(b.editor.editor_operando().visivel);
        EXPECT_EQ(b.editor.editor_operando().texto, "R");
    }
}

TEST(Teclas, AnErrorLeftByUpOrEnterSwallowsTheNextSideStep) {
    struct Caso {
        Tecla falha;
        Tecla seguinte;
        Cursor depois;
    };
    const Caso casos[] = {
        {Tecla::cima, Tecla::esquerda, {7, 5}},  {Tecla::cima, Tecla::direita, {7, 5}},
        {Tecla::enter, Tecla::esquerda, {7, 5}}, {Tecla::cima, Tecla::baixo, {7, 6}},
        {Tecla::baixo, Tecla::esquerda, {6, 5}}, {Tecla::direita, Tecla::esquerda, {6, 5}},
    };
    for (const Caso& caso : casos) {
        // The trace label packs both keys into one integer: the failing key times ten plus the
        // next key.
        SCOPED_TRACE(static_cast<int>(caso.falha) * 10 + static_cast<int>(caso.seguinte));
        Bancada b;
        b.clica(Botao::S, 7, 5);
        b.digita("cr2"); // refused by a set coil; the editor stays open
        b.editor.tecla_pressionada(caso.falha);
        ASSERT_TRUE(b.editor.editor_operando().visivel);
        b.digita("r1");
        // After a failure on up or enter, the next left or right commits R1 but does not move. A
        // down after up still moves, and a failure on down or right swallows nothing.
        b.editor.tecla_pressionada(caso.seguinte);
        EXPECT_EQ(b.cel(7, 5).operando, "R1");
        EXPECT_EQ(b.cursor, caso.depois);
    }
}

TEST(Teclas, ClicksWaitForTheEntry) {
    Bancada b;
    b.clica(Botao::NA, 2, 2);
    // The click is ignored while the operand opened at (2, 2) has not been entered.
    b.editor.clique(5, 9);
    EXPECT_EQ(b.cursor, (Cursor{2, 2}));
    b.entra("1");
    ResultadoEdicao r = b.editor.clique(5, 9);
    EXPECT_EQ(b.cursor, (Cursor{5, 9}));
    EXPECT_EQ(r.legenda_linha, "Lin: 9");
    // A row label takes the cursor to column 1 and keeps its row.
    r = b.editor.clique(0, 40);
    EXPECT_EQ(b.cursor, (Cursor{1, 9}));
}
