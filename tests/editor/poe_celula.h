#pragma once
// One cell of a hand-built program, set outright: kind, operand and parameters.

#include "ide/editor/programa.h"

#include <array>
#include <string>
#include <utility>

namespace korvel::editor::teste {

inline void poe(LadderProgram& p, int c, int r, TTipoElemento t, std::string op = {},
                std::array<std::string, param::quantos> par = {}) {
    auto& cel = p.celula(c, r);
    cel.tipo = t;
    cel.operando = std::move(op);
    cel.parametros = std::move(par);
}

} // namespace korvel::editor::teste
