/*
 * Supplies the item lists of the menu's combo boxes and the rules that hand them to a row's
 * operand boxes. Each operand list is built from prefix-and-range triples and cached in a
 * function-local static on first call, so references returned by `itens` stay valid.
 * `define_lista` copies a cached list into a combo's items. The type rules then decide which copy
 * each operand box gets, along with its text and enabled state.
 */
#include "ide/hmi/linha_menu.h"

#include "ide/common/texto.h"

#include <tuple>

namespace korvel::hmi {
namespace {

// Appends prefix plus each number from `de` to `ate`, inclusive. For example, "M",21,23 gives M21,
// M22, M23, and `de` above `ate` appends nothing.
void acrescenta(std::vector<std::string>& v, std::string_view prefixo, int de, int ate) {
    for (int n = de; n <= ate; ++n)
        v.push_back(std::string(prefixo) + decimal(n));
}

// Concatenates the ranges in the order given. For example, {"M",1,10},{"M",21,35} yields 25 items,
// with M10 followed directly by M21.
std::vector<std::string> monta(std::initializer_list<std::tuple<std::string_view, int, int>> faixas) {
    std::vector<std::string> v;
    for (const auto& [prefixo, de, ate] : faixas)
        acrescenta(v, prefixo, de, ate);
    return v;
}

// Replaces only the items. The combo's text and enabled flag are left as they were, so a text that
// is no longer in the list stays shown.
void define_lista(Combo& c, ListaOperandos lista) {
    c.itens = itens(lista);
}

} // namespace

// The line-1 operand starts disabled and empty, showing "Texto". The line-2 operand starts
// disabled, holding only its own placeholder as an item.
LinhaMenu::LinhaMenu()
    : tipo_l1{std::string(texto_vazio), itens_tipo_l1(), true},
      operando_l1{std::string(texto_vazio), {}, false}, mult_l1{std::string(multiplicador_vazio),
                                                                itens_multiplicador(), true},
      tipo_l2{std::string(tipo_vazio), itens_tipo_l2(), true}, operando_l2{std::string(operador_vazio),
                                                                           {std::string(operador_vazio)},
                                                                           false},
      mult_l2{std::string(multiplicador_vazio), itens_multiplicador(), true} {}

const std::vector<std::string>& itens_tipo_l1() {
    static const std::vector<std::string> v{"Texto", "Visualizar", "SubMenu-M", "SubMenu-R", "Evento hora"};
    return v;
}

const std::vector<std::string>& itens_tipo_l2() {
    static const std::vector<std::string> v{"TIPO",  "Visualizar",    "Editar",        "Cursor-Edit",
                                            "Texto", "Adj.DATA/HORA", "Vis.DATA/HORA", "Evento hora"};
    return v;
}

const std::vector<std::string>& itens_multiplicador() {
    static const std::vector<std::string> v{"Multiplicador", "x 1", "x 10", "x 0.1", "x 0.01"};
    return v;
}

// The empty prefix makes the count lists plain numbers, "1" to "40" and "1" to "10". The return
// after the switch is reached only for a value outside the enumerators.
const std::vector<std::string>& itens(ListaOperandos lista) {
    static const std::vector<std::string> m_curta = monta({{"M", 1, 10}, {"M", 21, 35}});
    static const std::vector<std::string> vis_l1 = monta({{"M", 1, 35}, {"L", 2, 9}});
    static const std::vector<std::string> vis_l1_lido = monta({{"M", 1, 35}, {"L", 2, 10}});
    static const std::vector<std::string> vis_l2 = monta({{"M", 1, 10}, {"M", 15, 35}, {"L", 2, 9}});
    static const std::vector<std::string> editar = monta({{"M", 21, 35}, {"L", 2, 9}});
    static const std::vector<std::string> cursor = monta({{"M", 21, 35}});
    static const std::vector<std::string> submenu = monta({{"", 1, 40}});
    static const std::vector<std::string> evento = monta({{"", 1, 10}});
    static const std::vector<std::string> r = monta({{"R", 40, 64}});
    switch (lista) {
    case ListaOperandos::m_curta:
        return m_curta;
    case ListaOperandos::visualizar_l1:
        return vis_l1;
    case ListaOperandos::visualizar_l1_lido:
        return vis_l1_lido;
    case ListaOperandos::visualizar_l2:
        return vis_l2;
    case ListaOperandos::editar:
        return editar;
    case ListaOperandos::cursor:
        return cursor;
    case ListaOperandos::contagem_submenu:
        return submenu;
    case ListaOperandos::contagem_evento:
        return evento;
    case ListaOperandos::lista_r:
        return r;
    }
    return m_curta;
}

// Each test stands on its own: "SubMenu-M" passes tests 3 and 5.
void Tipol1Change(LinhaMenu& linha) {
    // Only the first branch resets op1's text. The others change the list and leave whatever
    // operand text was there.
    const std::string& t = linha.tipo_l1.texto;
    Combo& op1 = linha.operando_l1;
    Combo& op2 = linha.operando_l2;
    // Neither "Adj.DATA/HORA" nor "Vis.DATA/HORA" is an item of the line-1 type list. These are
    // matched because the box accepts typed text. op2 gets the short M list here but is not
    // enabled.
    if (t == "Texto" || t == "Adj.DATA/HORA" || t == "Vis.DATA/HORA") {
        op1.itens.clear();
        op1.texto = texto_vazio;
        op1.habilitado = false;
        define_lista(op2, ListaOperandos::m_curta);
    }
    if (t == "Visualizar") {
        op1.habilitado = true;
        define_lista(op1, ListaOperandos::visualizar_l1);
        define_lista(op2, ListaOperandos::m_curta);
    }
    if (t == "SubMenu-M" || t == "SubMenu-R") {
        define_lista(op1, ListaOperandos::contagem_submenu);
        op1.habilitado = true;
    }
    if (t == "Evento hora") {
        define_lista(op1, ListaOperandos::contagem_evento);
        op1.habilitado = true;
    }
    if (t == "SubMenu-M") define_lista(op2, ListaOperandos::m_curta);
    if (t == "SubMenu-R") define_lista(op2, ListaOperandos::lista_r);
}

void Tipol2Change(LinhaMenu& linha) {
    // A type matching none of the branches, such as the "TIPO" placeholder, leaves op2 untouched.
    const std::string& t = linha.tipo_l2.texto;
    Combo& op2 = linha.operando_l2;
    if (t == "Texto" || t == "Adj.DATA/HORA" || t == "Vis.DATA/HORA" || t == "Evento hora") {
        op2.itens.clear();
        op2.texto = operador_vazio;
        op2.habilitado = false;
    } else if (t == "Visualizar") {
        define_lista(op2, ListaOperandos::visualizar_l2);
        op2.habilitado = true;
    } else if (t == "Editar" || t == "Cursor-Edit") {
        define_lista(op2, t == "Editar" ? ListaOperandos::editar : ListaOperandos::cursor);
        op2.habilitado = true;
        // "M21" is the first item of both the edit list and the cursor list, so the reset text
        // always lies in the new list.
        op2.texto = "M21";
    }
}

void atualizaOPL1(LinhaMenu& linha) {
    // No branch handles "Texto". A loaded Texto row keeps op1 exactly as the load left it.
    const std::string& t = linha.tipo_l1.texto;
    Combo& op1 = linha.operando_l1;
    if (t == "Visualizar") {
        op1.habilitado = true;
        define_lista(op1, ListaOperandos::visualizar_l1_lido);
    } else if (t == "SubMenu-M" || t == "SubMenu-R") {
        op1.habilitado = true;
        define_lista(op1, ListaOperandos::contagem_submenu);
    } else if (t == "Evento hora") {
        op1.habilitado = true;
        define_lista(op1, ListaOperandos::contagem_evento);
    }
}

void atualizaOPL2(LinhaMenu& linha) {
    // Unlike `Tipol2Change`, "Evento hora" is not cleared here, so such a loaded row keeps its
    // operand box.
    const std::string& t = linha.tipo_l2.texto;
    Combo& op2 = linha.operando_l2;
    if (t == "Texto" || t == "Adj.DATA/HORA" || t == "Vis.DATA/HORA") {
        op2.itens.clear();
        op2.texto = operador_vazio;
        op2.habilitado = false;
    } else if (t == "Visualizar") {
        op2.habilitado = true;
        define_lista(op2, ListaOperandos::visualizar_l2);
    } else if (t == "Editar") {
        op2.habilitado = true;
        define_lista(op2, ListaOperandos::editar);
    } else if (t == "Cursor-Edit") {
        op2.habilitado = true;
        define_lista(op2, ListaOperandos::cursor);
    }
    if (linha.tipo_l1.texto == "SubMenu-M") define_lista(op2, ListaOperandos::m_curta);
    if (linha.tipo_l1.texto == "SubMenu-R") define_lista(op2, ListaOperandos::lista_r);
}

} // namespace korvel::hmi
