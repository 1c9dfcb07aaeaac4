#pragma once
// Series and parallel reduction: folds the terms of each rung into one condition at the first
// row's column 1, in the text and C forms at once. The strings built here are what the
// simulation evaluates and what the firmware compiles.

#include "ide/compiler/analise.h"
#include "ide/compiler/condicao_celulas.h"

#include <optional>

namespace korvel::compiler {

// Rung by rung in order: the terms of each row are joined in series between its branch markers, and
// the rows of a multi-row rung merged into its first one in parallel. That result stands where it is
// the condition of the circuit the rung draws; elsewhere the rung is folded from its circuit instead.
// Refused are an output below the first row and a circuit that has no series-parallel condition (a
// bridge).
std::optional<ErroCompilacao> reduz(AnaliseRungs& a, const editor::LadderProgram& programa);

// The rung at row `k` of an analysis not yet reduced, folded row by row alone in both forms ("1" for
// wires only), whether or not that is the circuit's condition; nullopt where that reading refuses it.
std::optional<DuasFormas> reduz_linha_a_linha(const AnaliseRungs& a, const editor::LadderProgram& programa,
                                              int k);

} // namespace korvel::compiler
