#pragma once
// A program, its cursor and simulation tables under one Editor, with small helpers to put the
// cursor somewhere, type into the operand editor and commit.

#include "ide/editor/editor.h"
#include "ide/simulation/porta_tabelas.h"

#include <gtest/gtest.h>

#include <string_view>

namespace korvel::editor::teste {

struct Bancada {
    LadderProgram programa;
    Cursor cursor;
    simulation::TabelasSimulacao tabelas;
    simulation::PortaTabelas porta{tabelas};
    Editor editor{programa, cursor, porta};

    Celula& cel(int c, int r) { return programa.celula(c, r); }
    void poe(TTipoElemento t, int c, int r, std::string operando = {}) {
        cel(c, r).tipo = t;
        cel(c, r).operando = std::move(operando);
    }
    void vai(int c, int r) { cursor = {c, r}; }
    ResultadoEdicao clica(Botao b, int c, int r) {
        vai(c, r);
        return editor.clica(b);
    }
    void digita(std::string_view teclas) {
        for (char k : teclas)
            editor.tecla_editor_operando(k);
    }
    ResultadoEdicao enter() { return editor.tecla_pressionada(Tecla::enter); }
    // Types the keys and commits them with Enter.
    ResultadoEdicao entra(std::string_view teclas) {
        digita(teclas);
        return enter();
    }
};

} // namespace korvel::editor::teste
