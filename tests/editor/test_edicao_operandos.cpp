/*
 * Tests operand entry in the ladder editor through the Bancada fixture. Most cases go through
 * roda: it places an element with a palette button and feeds accepted entries for the earlier
 * stages. It then types keys, presses Enter and checks what the cell's operand or chosen parameter
 * holds, and whether exactly one titled error came back. The other tests drive the editor
 * directly. They cover simulated bits released by contacts, fixed presets stored per row, empty
 * entries that wait, the menu-count message editors, and which labels a double click reopens. Each
 * case builds its own Bancada.
 */
#include "edicao_fixture.h"

using namespace korvel;
using namespace korvel::editor;
using korvel::editor::teste::Bancada;
using T = TTipoElemento;

namespace {

// Places the element, walks its editor to `estagio` with accepted entries, then types `teclas` and
// presses Enter.
struct CasoOperando {
    // Palette button that places the element before any keys are typed.
    Botao botao;
    // Column of the cell under test; roda always uses row 6.
    int coluna;
    std::vector<std::string> antes; // accepted entries of the earlier stages
    std::string teclas;
    std::string erro; // empty: accepted
    // What the cell holds afterwards: the operand, or the parameter at `slot`.
    int slot; // -1: operand
    std::string guardado;
};

// Drives one table case end to end and checks both the stored text and the editor state left
// behind by Enter.
void roda(const CasoOperando& caso) {
    // Many cases share one TEST, so the typed keys label each failure.
    SCOPED_TRACE(caso.teclas);
    Bancada b;
    b.clica(caso.botao, caso.coluna, 6);
    for (const std::string& e : caso.antes)
        ASSERT_TRUE(b.entra(e).mensagens.empty()) << e;
    // Read before typing, so a refused entry can be shown to stay on the stage it was refused at.
    const Estagio estagio = b.editor.editor_operando().estagio;
    b.digita(caso.teclas);
    // Read after typing but before Enter, so the error branch can check that the typed text
    // survives the refusal.
    const std::string digitado = b.editor.editor_operando().texto;
    const ResultadoEdicao r = b.enter();
    const Celula& c = b.cel(caso.coluna, 6);
    EXPECT_EQ(caso.slot < 0 ? c.operando : c.parametros[static_cast<std::size_t>(caso.slot)], caso.guardado);
    if (caso.erro.empty()) {
        EXPECT_TRUE(r.mensagens.empty());
        EXPECT_EQ(b.editor.erro_operando(), 0);
    } else {
        ASSERT_EQ(r.mensagens.size(), 1u);
        // An error comes back as one titled box with title "ERRO !!!" and the case's text.
        EXPECT_EQ(r.mensagens[0], (Mensagem{caso.erro, "ERRO !!!", TipoCaixa::titulada}));
        EXPECT_EQ(b.editor.erro_operando(), 1);
        // The entry stays open on the same parameter (contacts start again from "R").
        EXPECT_TRUE(b.editor.editor_operando().visivel);
        EXPECT_EQ(b.editor.editor_operando().estagio, estagio);
        // Only NA and NF are left out of the text check.
        if (caso.botao != Botao::NA && caso.botao != Botao::NF) {
            EXPECT_EQ(b.editor.editor_operando().texto, digitado);
        }
    }
}

} // namespace

// Contact entries start from "R". Typing "100" stores "R100" while "101" and an empty entry are
// refused. An L operand takes two or three digits: "l53" gives "L5/3" and "l932" gives "L9/32",
// while "l5", "l50" and "l533" are refused.
TEST(Operandos, Contacts) {
    const CasoOperando casos[] = {
        {Botao::NA, 3, {}, "q12", "", -1, "Q12"},
        {Botao::NA, 3, {}, "", "Operador R Inválido !!!", -1, "?"},
        {Botao::NA, 3, {}, "100", "", -1, "R100"},
        {Botao::NA, 3, {}, "101", "Operador R Inválido !!!", -1, "?"},
        {Botao::NF, 3, {}, "i3", "", -1, "I3"},
        {Botao::NF, 3, {}, "q0", "Operador Q Inválido !!!", -1, "?"},
        {Botao::NA, 3, {}, "t", "Operador T Inválido !!!", -1, "?"},
        {Botao::NA, 3, {}, "c99", "", -1, "C99"},
        {Botao::NA, 3, {}, "cr2", "Operador C Inválido !!!", -1, "?"},
        {Botao::NA, 3, {}, "l53", "", -1, "L5/3"},
        {Botao::NA, 3, {}, "l932", "", -1, "L9/32"},
        {Botao::NA, 3, {}, "l5", "Operador L Inválido !!!", -1, "?"},
        {Botao::NA, 3, {}, "l50", "Operador L Inválido !!!", -1, "?"},
        {Botao::NA, 3, {}, "l533", "Operador L Inválido !!!", -1, "?"},
    };
    for (const auto& caso : casos)
        roda(caso);
}

// Enter with no typed keys on a fresh NF refuses it: the cell keeps "?", "Simul" is disabled and
// the entry text goes back to "R".
TEST(Operandos, RefusedContactComesBackFresh) {
    Bancada b;
    b.clica(Botao::NF, 4, 2);
    const ResultadoEdicao r = b.enter();
    EXPECT_TRUE(r.desabilita_simul);
    EXPECT_EQ(b.cel(4, 2), (Celula{T::NF, "?", false, {}}));
    EXPECT_EQ(b.editor.editor_operando().texto, "R");
}

TEST(Operandos, ContactsReleaseTheSimulatedBit) {
    Bancada b;
    // Bits set beforehand, so each placement shows whether it clears the simulated value.
    b.tabelas.bits_r[12] = b.tabelas.bits_q[12] = b.tabelas.bits_i[3] = true;
    b.clica(Botao::NA, 1, 1);
    // The entry already holds "R", so "12" yields R12 and clears bits_r[12].
    b.entra("12");
    EXPECT_FALSE(b.tabelas.bits_r[12]);
    b.clica(Botao::NF, 2, 1);
    b.entra("i3");
    EXPECT_FALSE(b.tabelas.bits_i[3]);
    // Coils leave it.
    b.clica(Botao::B, 7, 1);
    b.entra("q12");
    // The coil sets operand Q12, yet bits_q[12] stays true.
    EXPECT_TRUE(b.tabelas.bits_q[12]);
    EXPECT_EQ(b.cel(7, 1).operando, "Q12");
}

// Output operands depend on the coil kind: B accepts "cr2" and "l10", while S and RE refuse "cr2".
// S accepts "t20". B refuses "l53" and "c101".
TEST(Operandos, Coils) {
    const char* saida = "Operador Saída Inválido !!!";
    const CasoOperando casos[] = {
        {Botao::B, 7, {}, "cr2", "", -1, "CR2"},   {Botao::S, 7, {}, "cr2", saida, -1, "?"},
        {Botao::RE, 7, {}, "cr2", saida, -1, "?"}, {Botao::B, 7, {}, "l10", "", -1, "L10"},
        {Botao::B, 7, {}, "l53", saida, -1, "?"},  {Botao::S, 7, {}, "t20", "", -1, "T20"},
        {Botao::RE, 7, {}, "", saida, -1, "?"},    {Botao::B, 7, {}, "c101", saida, -1, "?"},
    };
    for (const auto& caso : casos)
        roda(caso);
}

// The first stage takes the element number ("05" is kept as "T05"). After an accepted "1", the
// preset stage stores "PT " plus digits or "PTM[n]". 32767 is the largest accepted fixed timer
// preset, m0 and m251 are refused, and a refused preset leaves "PT 0". Counters work the same with
// "C" and "CP": "CPM[250]" is accepted and "99999" refused.
TEST(Operandos, TimersAndCounters) {
    const char* timer = "Operador Timer Inválido !!!";
    const char* contador = "Operador Contador Inválido !!!";
    const int p = param::preset;
    const CasoOperando casos[] = {
        {Botao::TON, 7, {}, "10", "", -1, "T10"},
        {Botao::TON, 7, {}, "0", timer, -1, "?"},
        {Botao::TON, 7, {}, "05", "", -1, "T05"},
        {Botao::TON, 7, {"1"}, "100", "", p, "PT 100"},
        {Botao::TON, 7, {"1"}, "m7", "", p, "PTM[7]"},
        {Botao::TON, 7, {"1"}, "", timer, p, "PT 0"},
        {Botao::TON, 7, {"1"}, "32767", "", p, "PT 32767"},
        {Botao::TON, 7, {"1"}, "32768", timer, p, "PT 0"},
        {Botao::TON, 7, {"1"}, "m0", timer, p, "PT 0"},
        {Botao::TON, 7, {"1"}, "m251", timer, p, "PT 0"},
        {Botao::TON, 7, {"1"}, "m", timer, p, "PT 0"},
        {Botao::CNT, 7, {}, "30", "", -1, "C30"},
        {Botao::CNT, 7, {}, "101", contador, -1, "?"},
        {Botao::CNT, 7, {"2"}, "05", "", p, "CP 05"},
        {Botao::CNT, 7, {"2"}, "M250", "", p, "CPM[250]"},
        {Botao::CNT, 7, {"2"}, "99999", contador, p, "CP 0"},
    };
    for (const auto& caso : casos)
        roda(caso);
}

// Fixed presets land in the table slot of the cell's row, not of the timer number.
TEST(Operandos, FixedPresetsGoToTheBlocksRow) {
    Bancada b;
    b.tabelas.preset_t[9] = 55;
    b.clica(Botao::TON, 7, 9);
    b.entra("4");
    // A memory preset ("m7") leaves preset_t[9] at its earlier 55.
    b.entra("m7");
    EXPECT_EQ(b.tabelas.preset_t[9], 55);
    // Reopening the preset by double click and entering 100 writes row 9, while preset_t[4] for
    // timer T4 stays 0.
    b.editor.duplo_clique(RotuloEditavel::preset_ton, 7, 9);
    b.entra("100");
    EXPECT_EQ(b.tabelas.preset_t[9], 100);
    EXPECT_EQ(b.tabelas.preset_t[4], 0);
    b.clica(Botao::CNT, 7, 11);
    b.entra("4");
    // "007" is stored in preset_c[11] as the number 7.
    b.entra("007");
    EXPECT_EQ(b.tabelas.preset_c[11], 7);
}

// The shift block's first stage stores "L" plus the number ("5" gives "L5", "11" is refused). Its
// preset slot takes the input: "i3" gives "I3", and a refused "cr1" leaves "IN ?".
TEST(Operandos, ShiftBlock) {
    const char* rbl = "Operador RBL Inválido !!!";
    const int p = param::preset;
    const CasoOperando casos[] = {
        {Botao::RBL, 7, {}, "5", "", -1, "L5"},        {Botao::RBL, 7, {}, "", rbl, -1, "?"},
        {Botao::RBL, 7, {}, "11", rbl, -1, "?"},       {Botao::RBL, 7, {"5"}, "i3", "", p, "I3"},
        {Botao::RBL, 7, {"5"}, "cr1", rbl, p, "IN ?"},
    };
    for (const auto& caso : casos)
        roda(caso);
}

TEST(Operandos, MathBlocks) {
    const char* mat = "Operador Matemático Inválido !!!";
    // Accepted entries that walk the editor up to the second operand and up to the result slot.
    const std::vector<std::string> p1{"5"}, p1op{"5", "+"}, ate_r{"5", "+", "6"};
    const CasoOperando casos[] = {
        {Botao::MAT, 3, {}, "l5", "", param::mat_p1, "L[5]"},
        {Botao::MAT, 3, {}, "l12", mat, param::mat_p1, "P1"},
        {Botao::MAT, 3, {}, "k5", "", param::mat_p1, "k5"},
        {Botao::MAT, 3, {}, "K32768", mat, param::mat_p1, "P1"},
        {Botao::MAT, 3, {}, "15", "", param::mat_p1, "M[15]"},
        {Botao::MAT, 3, {}, "251", mat, param::mat_p1, "P1"},
        {Botao::MAT, 3, {}, "", mat, param::mat_p1, "P1"},
        {Botao::FMATU, 7, p1, "*/", "", param::mat_op, "/"},
        {Botao::FMATU, 7, p1op, "k", mat, param::mat_p2, "P2"},
        {Botao::FMATU, 7, p1op, "L10", "", param::mat_p2, "L[10]"},
        {Botao::MAT, 3, ate_r, "7", "", param::mat_r, "M[7]"},
        {Botao::MAT, 3, ate_r, "l", mat, param::mat_r, "R"},
        {Botao::MAT, 3, ate_r, "l3", "", param::mat_r, "L[3]"},
    };
    for (const auto& caso : casos)
        roda(caso);
}

// Comparator operands are rewritten: "c12" becomes "CA[12]", "t3" becomes "AT[3]" and "15" becomes
// "M[15]". A bad counter, timer or L operand gets its own message. "<>" leaves ">" in the operator
// slot. After P1 and the operator, the next entry fills comp_p3.
TEST(Operandos, Comparator) {
    const std::vector<std::string> p1{"c12"}, ate_p3{"c12", ">"};
    const CasoOperando casos[] = {
        {Botao::COMP, 2, {}, "c12", "", param::comp_p1, "CA[12]"},
        {Botao::COMP, 2, {}, "t3", "", param::comp_p1, "AT[3]"},
        {Botao::COMP, 2, {}, "k50", "", param::comp_p1, "K50"},
        {Botao::COMP, 2, {}, "15", "", param::comp_p1, "M[15]"},
        {Botao::COMP, 2, {}, "c", "Contador Inválido !!!", param::comp_p1, "P1"},
        {Botao::COMP, 2, {}, "c101", "Contador Inválido !!!", param::comp_p1, "P1"},
        {Botao::COMP, 2, {}, "t0", "Timer Inválido !!!", param::comp_p1, "P1"},
        {Botao::COMP, 2, {}, "l11", "Operador L Inválido !!!", param::comp_p1, "P1"},
        {Botao::COMP, 2, {}, "k", "Operador Comparação Inválido !!!", param::comp_p1, "P1"},
        {Botao::COMP, 2, {}, "300", "Operador Comparação Inválido !!!", param::comp_p1, "P1"},
        {Botao::COMP, 2, p1, "<>", "", param::comp_op, ">"},
        {Botao::COMP, 2, ate_p3, "l9", "", param::comp_p3, "L[9]"},
    };
    for (const auto& caso : casos)
        roda(caso);
}

// Enter on an empty first parameter of COMP or MOV gives no message and no error count, and the
// editor stays open on the same stage.
TEST(Operandos, EmptyComparatorOrMoveParameterWaits) {
    for (Botao botao : {Botao::COMP, Botao::MOV}) {
        Bancada b;
        b.clica(botao, botao == Botao::COMP ? 2 : 7, 3);
        const Estagio e = b.editor.editor_operando().estagio;
        const ResultadoEdicao r = b.enter();
        EXPECT_TRUE(r.mensagens.empty());
        EXPECT_EQ(b.editor.erro_operando(), 0);
        EXPECT_TRUE(b.editor.editor_operando().visivel);
        EXPECT_EQ(b.editor.editor_operando().estagio, e);
    }
}

// MOV's first parameter accepts constants kept as typed ("k12") and counter or timer addresses
// ("CA[5]", "AT[100]"). MOVI's second parameter takes "r40" as "R[40]" but refuses "r101", and
// MOVI refuses "251" as its first parameter.
TEST(Operandos, Moves) {
    const CasoOperando casos[] = {
        {Botao::MOV, 7, {}, "k12", "", param::mov_p1, "k12"},
        {Botao::MOV, 7, {}, "c5", "", param::mov_p1, "CA[5]"},
        {Botao::MOV, 7, {}, "T100", "", param::mov_p1, "AT[100]"},
        {Botao::MOV, 7, {}, "k", "Operador MOV Inválido !!!", param::mov_p1, "P1"},
        {Botao::MOV, 7, {}, "l0", "Operador MOV Inválido !!!", param::mov_p1, "P1"},
        {Botao::MOV, 7, {"1"}, "5", "", param::mov_p2, "M[5]"},
        {Botao::MOVI, 7, {"1"}, "r40", "", param::mov_p2, "R[40]"},
        {Botao::MOVI, 7, {"1"}, "r101", "Operador MOVI Inválido !!!", param::mov_p2, "P2"},
        {Botao::MOVI, 7, {}, "251", "Operador MOVI Inválido !!!", param::mov_p1, "P1"},
    };
    for (const auto& caso : casos)
        roda(caso);
}

TEST(Operandos, MenuCountOpensTheMessageEditors) {
    Bancada b;
    b.poe(T::MENU, 7, 3, "Z1");
    // The MENU count lives in the preset slot.
    b.cel(7, 3).parametros[param::preset] = "1";
    b.programa.mensagem_menu(2) = "M2,OLA";
    const ResultadoEdicao r = b.editor.duplo_clique(RotuloEditavel::contagem_menu, 7, 3);
    EXPECT_EQ(r.editor_aberto, Estagio::contagem_menu);
    // The count editor opens at left offset 19.
    EXPECT_EQ(b.editor.posicao_editor().esquerda, 19);
    // Entering 3 closes the operand editor and opens three message editors. Missing texts 1 and 3
    // get their bare "Mn," prefix, the existing text 2 is kept and text 4 stays empty.
    b.entra("3");
    EXPECT_EQ(b.cel(7, 3).parametros[param::preset], "3");
    EXPECT_FALSE(b.editor.editor_operando().visivel);
    EXPECT_EQ(b.editor.mensagens_visiveis(), 3);
    EXPECT_EQ(b.programa.mensagem_menu(1), "M1,");
    EXPECT_EQ(b.programa.mensagem_menu(2), "M2,OLA");
    EXPECT_EQ(b.programa.mensagem_menu(3), "M3,");
    EXPECT_EQ(b.programa.mensagem_menu(4), "");

    // 'w' leaves no mark on the text while 'A' is appended.
    b.editor.tecla_mensagem(3, 'w');
    b.editor.tecla_mensagem(3, 'A');
    b.editor.tecla_mensagem(4, 'A'); // not shown
    EXPECT_EQ(b.programa.mensagem_menu(3), "M3,A");
    EXPECT_EQ(b.programa.mensagem_menu(4), "");

    // A count from a file beyond the ten editors opens the ten.
    b.cel(7, 3).parametros[param::preset] = "12";
    // A count of 12 opens only ten message editors.
    b.editor.duplo_clique(RotuloEditavel::contagem_menu, 7, 3);
    b.enter();
    EXPECT_EQ(b.editor.mensagens_visiveis(), 10);
}

TEST(Operandos, DoubleClickReopensOnlyWhatTheCellOwns) {
    Bancada b;
    b.poe(T::TON, 7, 8, "T3");
    b.cel(7, 8).parametros[param::preset] = "PT 5";
    // Opening the preset moves the cursor to the cell and starts with empty text at top offset 25.
    // The operand is left as it was.
    ResultadoEdicao r = b.editor.duplo_clique(RotuloEditavel::preset_ton, 7, 8);
    EXPECT_EQ(b.cursor, (Cursor{7, 8}));
    EXPECT_EQ(r.editor_aberto, Estagio::preset);
    EXPECT_EQ(b.editor.editor_operando().texto, "");
    EXPECT_EQ(b.editor.posicao_editor().topo, 25);
    EXPECT_EQ(b.cel(7, 8).operando, "T3");

    r = b.editor.duplo_clique(RotuloEditavel::operando, 7, 8);
    // Reopening the operand starts from the "T" prefix. Entering "4" then moves on to the preset
    // stage as a new timer would.
    EXPECT_EQ(b.editor.editor_operando().texto, "T");
    b.entra("4");
    EXPECT_EQ(b.editor.editor_operando().estagio, Estagio::preset); // chains to the preset

    Bancada c;
    c.poe(T::H, 2, 2);
    // A wire cell has no operand, counter preset or shift input, so none of these labels opens an
    // editor.
    for (auto rotulo : {RotuloEditavel::operando, RotuloEditavel::preset_cnt, RotuloEditavel::entrada_rbl}) {
        EXPECT_FALSE(c.editor.duplo_clique(rotulo, 2, 2).editor_aberto.has_value());
        EXPECT_FALSE(c.editor.editor_operando().visivel);
    }
    // Row 400 lies past the grid, so nothing opens.
    EXPECT_FALSE(c.editor.duplo_clique(RotuloEditavel::operando, 9, 400).editor_aberto.has_value());
}
