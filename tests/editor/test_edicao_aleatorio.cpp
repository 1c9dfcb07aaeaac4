// A long random walk of keys and palette actions over the editor, checking after every step what
// must always hold of the program and the editing state.

#include "edicao_fixture.h"

#include "ide/operandos/operandos.h"

#include <random>
#include <string>

using namespace korvel;
using namespace korvel::editor;
using korvel::editor::teste::Bancada;
using T = TTipoElemento;

namespace {

// Kinds that confere allows only from column 7 on. Before column 7 they are rejected, and from
// column 7 on, any other non-empty kind is rejected.
bool so_coluna_7(T t) {
    switch (t) {
    case T::B:
    case T::TON:
    case T::CNT:
    case T::S:
    case T::RE:
    case T::RBL:
    case T::MENU:
    case T::FMAT:
    case T::MOV:
    case T::MOVI:
    case T::FMATU:
        return true;
    default:
        return false;
    }
}

// How many leading block parameters a kind owns (the rest must stay empty).
std::size_t parametros_do_tipo(T t) {
    switch (t) {
    case T::TON:
    case T::CNT:
    case T::RBL:
    case T::MENU:
        return 1;
    case T::COMP:
        return 3;
    case T::MOV:
    case T::MOVI:
        return 2;
    case T::MAT:
    case T::FMATU:
        return param::quantos;
    default:
        return 0;
    }
}

// A committed operand names a variable in range; "?" waits for one.
bool operando_valido(T t, const std::string& op) {
    using O = operandos::TTipoOperando;
    using operandos::le_operando;
    if (op == "?") return true;
    switch (t) {
    case T::NA:
    case T::NF:
        // An L operand on a contact must parse with the extra flag and have a bit above zero. Any
        // other contact operand must belong to one of the five listed families.
        if (const auto bit = le_operando(op, {O::L}, true)) return bit->bit > 0;
        return le_operando(op, {O::R, O::Q, O::I, O::T, O::C}).has_value();
    case T::B:
        return le_operando(op, {O::R, O::Q, O::I, O::T, O::C, O::CR, O::L}).has_value();
    case T::S:
    case T::RE:
    case T::RBL:
        return le_operando(op, {O::R, O::Q, O::I, O::T, O::C, O::L}).has_value();
    case T::TON:
        return le_operando(op, {O::T}).has_value();
    case T::CNT:
        return le_operando(op, {O::C}).has_value();
    // Kinds not listed here accept any operand. Emptiness for vazio and H is checked separately in
    // confere.
    default:
        return true;
    }
}

// Checks every invariant after one step. SCOPED_TRACE tags each failure with the step number.
void confere(const Bancada& b, int passo) {
    SCOPED_TRACE(passo);
    const Editor& e = b.editor;
    ASSERT_TRUE(LadderProgram::contem(b.cursor.coluna, b.cursor.linha));
    ASSERT_TRUE(e.erro_operando() == 0 || e.erro_operando() == 1);
    bool ha_menu = false;
    for (int r = 1; r <= num_linhas; ++r) {
        int comps = 0, mats = 0;
        for (int c = 1; c <= num_colunas; ++c) {
            const Celula& cel = b.programa.celula(c, r);
            const T t = cel.tipo;
            if (c < 7) {
                ASSERT_FALSE(so_coluna_7(t)) << c << "," << r;
            } else {
                ASSERT_TRUE(t == T::vazio || so_coluna_7(t)) << r;
            }
            const std::size_t n = parametros_do_tipo(t);
            // Slots below the kind's count must be filled and all later slots empty. For example,
            // COMP owns 3, so slots 0 to 2 are non-empty and slot 3 onward is empty.
            for (std::size_t i = 0; i < param::quantos; ++i)
                ASSERT_EQ(cel.parametros[i].empty(), i >= n) << c << "," << r << " slot " << i;
            if (t == T::vazio || t == T::H) {
                ASSERT_TRUE(cel.operando.empty()) << c << "," << r;
            }
            ASSERT_TRUE(operando_valido(t, cel.operando)) << cel.operando;
            if (t == T::MENU) {
                ha_menu = true;
                // A MENU may not sit below row ultima_linha_menu.
                ASSERT_LE(r, ultima_linha_menu);
            }
            comps += t == T::COMP;
            mats += t == T::MAT;
        }
        // A row holds at most one COMP, and none at all once it holds a MAT.
        ASSERT_LE(comps, 1) << r;
        if (mats > 0) {
            ASSERT_EQ(comps, 0) << r;
        }
    }
    // No cell in the last row, num_linhas, may carry a vertical link.
    for (int c = 1; c <= num_colunas; ++c)
        ASSERT_FALSE(b.programa.celula(c, num_linhas).ligacao_vertical);
    const EditorOperando& eo = e.editor_operando();
    if (eo.visivel) {
        // While the operand editor is open, its stage must belong to the kind under the cursor.
        ASSERT_TRUE(estagio_do_tipo(b.programa.celula(b.cursor.coluna, b.cursor.linha).tipo, eo.estagio));
    }
    ASSERT_GE(e.mensagens_visiveis(), 0);
    ASSERT_LE(e.mensagens_visiveis(), num_mensagens_menu);
    // Message editors show only while some MENU stands, and never more than num_mensagens_menu of
    // them.
    if (e.mensagens_visiveis() > 0) {
        ASSERT_TRUE(ha_menu);
    }
}

} // namespace

TEST(EdicaoAleatoria, InvariantsHoldUnderRandomKeys) {
    Bancada b;
    // The walk starts from a MENU at column 7, row 2 with preset "3", a contact at (1,1) and a B
    // at (7,1). This gives message editing and menu double-clicks something to act on.
    b.poe(T::MENU, 7, 2, "Z1");
    b.cel(7, 2).parametros[param::preset] = "3";
    b.poe(T::NA, 1, 1, "I1");
    b.poe(T::B, 7, 1, "Q1");
    // The letters mix both cases, digits, operators, space and comma, so the filters meet keys
    // they must accept and keys they must drop.
    const std::string letras = "afhvbtcmsrqilkxAFHVBTCMSRQILKwy0123456789<>=+-*/ ,";
    const Botao botoes[] = {Botao::NA,
                            Botao::NF,
                            Botao::H,
                            Botao::ligacao_vertical,
                            Botao::B,
                            Botao::S,
                            Botao::TON,
                            Botao::CNT,
                            Botao::RE,
                            Botao::RBL,
                            Botao::COMP,
                            Botao::MAT,
                            Botao::MOV,
                            Botao::MOVI,
                            Botao::FMATU,
                            Botao::insere_linha,
                            Botao::elimina_linha};
    const Tecla teclas[] = {Tecla::enter,   Tecla::esquerda, Tecla::cima,
                            Tecla::direita, Tecla::baixo,    Tecla::apagar};
    // A fixed seed makes the 4000 steps repeat exactly, so a failing step number can be replayed.
    std::mt19937 gerador(20240611);
    // Maps one draw to 0..n-1 by modulo, so n must be positive.
    auto sorteia = [&](int n) { return static_cast<int>(gerador() % static_cast<unsigned>(n)); };

    for (int passo = 0; passo < 4000; ++passo) {
        // A draw out of 100 sets the mix: 40 typed keys, 25 navigation keys, 5 backspaces, 20
        // palette clicks, 4 cell clicks, 3 double-clicks, and 1 each for the simulation toggle, a
        // comment and a clear.
        const int acao = sorteia(100);
        if (acao < 40) {
            const char k = letras[static_cast<std::size_t>(sorteia(static_cast<int>(letras.size())))];
            // A typed key goes to the open operand editor first. Otherwise, when messages show, it
            // goes half the time to a random visible message, and else to the grid, with ctrl on
            // one draw in ten.
            if (b.editor.editor_operando().visivel) {
                b.editor.tecla_editor_operando(k);
            } else if (b.editor.mensagens_visiveis() > 0 && sorteia(2) == 0) {
                b.editor.tecla_mensagem(1 + sorteia(b.editor.mensagens_visiveis()), k);
            } else {
                b.editor.tecla_digitada(k, {.ctrl = sorteia(10) == 0, .alt = false});
            }
        } else if (acao < 65) {
            b.editor.tecla_pressionada(teclas[sorteia(6)]);
        } else if (acao < 70) {
            b.editor.backspace_editor_operando();
            if (b.editor.mensagens_visiveis() > 0) b.editor.backspace_mensagem(1);
        } else if (acao < 90) {
            // Links need more tries than elements to meet a row that takes them.
            const Botao botao = sorteia(4) == 0 ? Botao::ligacao_vertical : botoes[sorteia(17)];
            // Row edits are slow; keep them rare.
            if ((botao == Botao::insere_linha || botao == Botao::elimina_linha) && sorteia(4) != 0) continue;
            b.editor.clica(botao);
        } else if (acao < 94) {
            // Keep the walk near the top, where the rows interact.
            b.editor.clique(sorteia(8), 1 + sorteia(12));
        } else if (acao < 97) {
            if (sorteia(4) == 0) {
                b.editor.duplo_clique(RotuloEditavel::contagem_menu, 7, 2); // the MENU, while it stands
            } else {
                // Picks one of the first five label values and aims it at columns 1 to 7 and rows
                // 1 to 12.
                const auto rotulo = static_cast<RotuloEditavel>(sorteia(5));
                b.editor.duplo_clique(rotulo, 1 + sorteia(7), 1 + sorteia(12));
            }
        } else if (acao < 98) {
            // Flipping simulation lets the later steps run with it on as well as off.
            b.editor.simulando = !b.editor.simulando;
        } else if (acao < 99) {
            b.editor.abre_comentario(1 + sorteia(12));
            b.editor.define_texto_comentario("c" + std::to_string(passo));
        } else {
            // The callback answers each Mensagem the clear raises, returning true on one draw in
            // eight.
            b.editor.limpa_programa([&](const Mensagem&) { return sorteia(8) == 0; });
        }
        confere(b, passo);
        // A failed ASSERT in confere returns only from confere. This check stops the walk at the
        // first broken step so failures do not pile up.
        if (testing::Test::HasFatalFailure()) return;
    }
}
