#pragma once
// Every operand of the program must exist in the chosen model's firmware tables: a controller with
// 1 KB of RAM holds fewer inputs, timers and memories than the editor's ranges allow, and generated C
// must never index past them.

#include "ide/compiler/analise.h"
#include "ide/editor/programa.h"

#include <optional>

namespace korvel::compiler {

// The first operand (by row, then column) that model `tipo_controlador`'s firmware cannot hold.
std::optional<ErroCompilacao> verifica_limites_modelo(const editor::LadderProgram& programa,
                                                      int tipo_controlador);

} // namespace korvel::compiler
