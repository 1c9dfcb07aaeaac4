// The type rules of a menu row: which operand list each type offers, what they leave alone, and
// where the interactive rules and the after-load rules differ.

#include <gtest/gtest.h>

#include "ide/hmi/linha_menu.h"

using namespace korvel::hmi;

namespace korvel::hmi {
// Lets gtest print a Combo in failure messages. It has to live in Combo's namespace so
// argument-dependent lookup finds it.
void PrintTo(const Combo& c, std::ostream* o) {
    *o << '"' << c.texto << "\" " << (c.habilitado ? "enabled" : "disabled") << " " << c.itens.size()
       << " items";
}
} // namespace korvel::hmi

namespace {

// Shorthand for the item list of one ListaOperandos value.
const std::vector<std::string>& lista(ListaOperandos l) {
    return itens(l);
}

// One expected outcome of Tipol1Change for a line-1 type. A null itens_op2 means the line-2 list
// must stay as a fresh row has it.
struct CasoTipo1 {
    const char* tipo;
    const char* texto_op1; // shown text after the change
    bool habilitado_op1;
    const std::vector<std::string>* itens_op1;
    const std::vector<std::string>* itens_op2;
};

} // namespace

// A default-built row, before any type rule has run.
TEST(LinhaMenu, FreshRowHoldsThePlaceholders) {
    LinhaMenu l;
    EXPECT_EQ(l.texto_l1, "Texto");
    EXPECT_EQ(l.tipo_l1.texto, "Texto");
    // Combo is compared as {text, items, enabled}: no items and disabled.
    EXPECT_EQ(l.operando_l1, (Combo{"Texto", {}, false}));
    EXPECT_EQ(l.mult_l1.texto, "Multiplicador");
    EXPECT_EQ(l.tipo_l2.texto, "TIPO");
    EXPECT_EQ(l.operando_l2, (Combo{"Operador", {"Operador"}, false}));
    EXPECT_EQ(l.mult_l2.itens, (std::vector<std::string>{"Multiplicador", "x 1", "x 10", "x 0.1", "x 0.01"}));
}

TEST(LinhaMenu, OperandListsHoldTheirItems) {
    // Sizes and end items of the lists. visualizar_l1_lido ends at L10, beyond the interactive
    // visualizar_l1.
    EXPECT_EQ(lista(ListaOperandos::m_curta).size(), 25u);
    EXPECT_EQ(lista(ListaOperandos::visualizar_l1).size(), 43u);
    EXPECT_EQ(lista(ListaOperandos::visualizar_l1_lido).back(), "L10");
    EXPECT_EQ(lista(ListaOperandos::visualizar_l2).size(), 39u);
    EXPECT_EQ(lista(ListaOperandos::visualizar_l2)[10], "M15");
    EXPECT_EQ(lista(ListaOperandos::editar).size(), 23u);
    EXPECT_EQ(lista(ListaOperandos::cursor).front(), "M21");
    EXPECT_EQ(lista(ListaOperandos::contagem_submenu).back(), "40");
    EXPECT_EQ(lista(ListaOperandos::contagem_evento).back(), "10");
    EXPECT_EQ(lista(ListaOperandos::lista_r).front(), "R40");
    EXPECT_EQ(lista(ListaOperandos::lista_r).back(), "R64");
}

// Each case starts from a fresh row, sets only the line-1 type and runs the rule once.
TEST(LinhaMenu, Tipol1ChangeSetsBothOperandLists) {
    static const std::vector<std::string> nenhum;
    const auto* vazia = &nenhum;
    const CasoTipo1 casos[] = {
        {"Texto", "Texto", false, vazia, &lista(ListaOperandos::m_curta)},
        {"Visualizar", "Texto", true, &lista(ListaOperandos::visualizar_l1), &lista(ListaOperandos::m_curta)},
        {"SubMenu-M", "Texto", true, &lista(ListaOperandos::contagem_submenu),
         &lista(ListaOperandos::m_curta)},
        {"SubMenu-R", "Texto", true, &lista(ListaOperandos::contagem_submenu),
         &lista(ListaOperandos::lista_r)},
        {"Evento hora", "Texto", true, &lista(ListaOperandos::contagem_evento), nullptr},
        {"Visu", "Texto", false, vazia, nullptr}, // a type typed halfway does nothing yet
    };
    for (const CasoTipo1& c : casos) {
        LinhaMenu l;
        l.tipo_l1.texto = c.tipo;
        Tipol1Change(l);
        EXPECT_EQ(l.operando_l1.texto, c.texto_op1) << c.tipo;
        EXPECT_EQ(l.operando_l1.habilitado, c.habilitado_op1) << c.tipo;
        EXPECT_EQ(l.operando_l1.itens, *c.itens_op1) << c.tipo;
        // With no line-2 list expected, the line-2 items must equal a fresh row's {"Operador"}.
        EXPECT_EQ(l.operando_l2.itens, c.itens_op2 ? *c.itens_op2 : LinhaMenu().operando_l2.itens) << c.tipo;
        // Never the line-2 operand's text or enabled state.
        EXPECT_EQ(l.operando_l2.texto, "Operador") << c.tipo;
        EXPECT_FALSE(l.operando_l2.habilitado) << c.tipo;
    }
}

// The operand text survives a type change even when it is not in the new list. "12" is a submenu
// count, not a Visualizar item.
TEST(LinhaMenu, Tipol1ChangeKeepsTheTextOfTheOldList) {
    LinhaMenu l;
    l.tipo_l1.texto = "SubMenu-R";
    Tipol1Change(l);
    l.operando_l1.texto = "12";
    l.tipo_l1.texto = "Visualizar";
    Tipol1Change(l);
    EXPECT_EQ(l.operando_l1.texto, "12");
    EXPECT_EQ(l.operando_l1.itens, lista(ListaOperandos::visualizar_l1));
    // The interactive Visualizar list stops at L9. Only the after-load list reaches L10.
    EXPECT_EQ(l.operando_l1.itens.back(), "L9");

    // Back to "Texto": the operand-1 box is cleared and disabled.
    l.tipo_l1.texto = "Texto";
    Tipol1Change(l);
    EXPECT_EQ(l.operando_l1, (Combo{"Texto", {}, false}));
}

TEST(LinhaMenu, Tipol2ChangeTable) {
    struct Caso {
        const char* tipo;
        const char* texto;
        bool habilitado;
        std::vector<std::string> itens;
    };
    const Caso casos[] = {
        {"Editar", "M21", true, lista(ListaOperandos::editar)},
        {"Cursor-Edit", "M21", true, lista(ListaOperandos::cursor)},
        {"Visualizar", "M30", true, lista(ListaOperandos::visualizar_l2)}, // text kept
        {"Texto", "Operador", false, {}},
        {"Adj.DATA/HORA", "Operador", false, {}},
        {"Evento hora", "Operador", false, {}},
        {"TIPO", "M30", true, lista(ListaOperandos::m_curta)}, // unchanged
        {"Edit", "M30", true, lista(ListaOperandos::m_curta)},
    };
    for (const Caso& c : casos) {
        LinhaMenu l;
        l.operando_l2 = Combo{"M30", lista(ListaOperandos::m_curta), true};
        l.tipo_l2.texto = c.tipo;
        Tipol2Change(l);
        EXPECT_EQ(l.operando_l2, (Combo{c.texto, c.itens, c.habilitado})) << c.tipo;
        // Tipol2Change must never touch the line-1 operand.
        EXPECT_EQ(l.operando_l1, LinhaMenu().operando_l1) << c.tipo;
    }
}

// atualizaOPL1 is the rule run after a file is read. It accepts L10, which the interactive list
// lacks, and gives the list ending at L10.
TEST(LinhaMenu, AfterLoadRulesDifferFromTheInteractiveOnes) {
    LinhaMenu l;
    l.tipo_l1.texto = "Visualizar";
    l.operando_l1.texto = "L10";
    atualizaOPL1(l);
    EXPECT_TRUE(l.operando_l1.habilitado);
    EXPECT_EQ(l.operando_l1.texto, "L10");
    EXPECT_EQ(l.operando_l1.itens.back(), "L10");

    // A loaded edit operand keeps its text; a loaded "Evento hora" leaves the box alone.
    LinhaMenu e;
    e.tipo_l2.texto = "Editar";
    e.operando_l2.texto = "L4";
    // After load an Editar operand keeps its text, L4, whereas the interactive rule would have set
    // M21.
    atualizaOPL2(e);
    EXPECT_EQ(e.operando_l2, (Combo{"L4", lista(ListaOperandos::editar), true}));
    LinhaMenu h;
    h.tipo_l2.texto = "Evento hora";
    // A loaded Evento hora leaves the whole box at its defaults, where the interactive rule clears
    // the list and disables it.
    atualizaOPL2(h);
    EXPECT_EQ(h.operando_l2, LinhaMenu().operando_l2);

    // The line-1 submenu type decides the line-2 list last, without touching text or state.
    LinhaMenu s;
    s.tipo_l1.texto = "SubMenu-R";
    s.tipo_l2.texto = "Visualizar";
    s.operando_l2.texto = "R41";
    atualizaOPL2(s);
    EXPECT_EQ(s.operando_l2, (Combo{"R41", lista(ListaOperandos::lista_r), true}));
}
