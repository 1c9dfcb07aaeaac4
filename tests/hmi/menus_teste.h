#pragma once
// Menus the generator tests and the firmware builds share.

#include "ide/hmi/linha_menu.h"

#include <string>

namespace korvel::hmi::teste {

// A row as the user leaves it: every text set, the type rules run as the window runs them.
inline LinhaMenu linha(const std::string& t1, const std::string& y1, const std::string& o1,
                       const std::string& x1, const std::string& t2, const std::string& y2,
                       const std::string& o2, const std::string& x2) {
    LinhaMenu l;
    l.texto_l1 = t1;
    l.tipo_l1.texto = y1;
    Tipol1Change(l);
    l.operando_l1.texto = o1;
    l.mult_l1.texto = x1;
    l.texto_l2 = t2;
    l.tipo_l2.texto = y2;
    Tipol2Change(l);
    l.operando_l2.texto = o2;
    l.mult_l2.texto = x2;
    return l;
}

// A text on line 1 and something of line 2's type.
inline LinhaMenu texto_e(const std::string& t1, const std::string& t2, const std::string& y2,
                         const std::string& o2 = "Operador", const std::string& x2 = "Multiplicador") {
    return linha(t1, "Texto", "Texto", "Multiplicador", t2, y2, o2, x2);
}

// Every line-1 text template (A1..A6), for a model with room for the L words' EEPROM cells.
inline Menu menu_textos() {
    Menu m;
    m[0] = texto_e("Data", "Texto", "Vis.DATA/HORA");
    m[1] = texto_e("Acerta data", "Texto", "Adj.DATA/HORA");
    m[2] = texto_e("Bem-vindo", "KT-RV31", "Texto");
    m[3] = texto_e("Nivel", "Tanque", "Visualizar", "M3", "x 0.1");
    m[4] = texto_e("Palavra", "Contagem", "Visualizar", "L4", "x 1");
    m[5] = texto_e("Ajuste", "Tempo", "Cursor-Edit", "M22", "x 10");
    m[6] = texto_e("Ajuste fino", "Vazao", "Cursor-Edit", "M23", "x 0.01");
    m[7] = texto_e("Receita", "Peso", "Editar", "M27", "x 1");
    m[8] = texto_e("Lote", "Total", "Editar", "L4", "x 0.1");
    m[9] = texto_e("Limite", "Maximo", "Editar", "M35", "x 10");
    return m;
}

// Every value, event and submenu template (B1..B3, C, D1, D2, E1, E2), then a text row after a gap.
inline Menu menu_valores() {
    Menu m;
    m[0] = linha("Vazao", "Visualizar", "M1", "x 10", "Total", "Visualizar", "L3", "x 1");
    m[1] = linha("Palavra", "Visualizar", "L10", "Multiplicador", "Tempo", "Cursor-Edit", "M24", "x 0.1");
    m[2] = linha("Medido", "Visualizar", "M2", "x 1", "Alvo", "Editar", "M30", "x 0.01");
    m[3] = linha("Evento", "Evento hora", "5", "x 1", "Hora", "Evento hora", "Operador", "Multiplicador");
    m[4] = linha("Receitas", "SubMenu-M", "4", "x 1", "Valor", "Visualizar", "M1", "x 1");
    m[5] = linha("Ajustes", "SubMenu-M", "3", "x 1", "Valor", "Editar", "M21", "x 0.1");
    m[6] = linha("Saidas", "SubMenu-R", "5", "x 1", "Estado", "Visualizar", "R40", "x 1");
    m[7] = linha("Liga", "SubMenu-R", "2", "x 1", "Estado", "Editar", "R40", "x 1");
    m[11] = texto_e("Fim", "do menu", "Texto");
    return m;
}

// Three screens: a greeting, a value and an edited memory.
inline Menu menu_tres_linhas() {
    Menu m;
    m[0] = texto_e("Ola", "Korvel", "Texto");
    m[1] = texto_e("Valor", "M21", "Visualizar", "M21", "x 1");
    m[2] = texto_e("Ajuste", "M22", "Editar", "M22", "x 1");
    return m;
}

} // namespace korvel::hmi::teste
