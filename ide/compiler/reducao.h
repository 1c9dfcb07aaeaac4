#pragma once
// Series and parallel reduction: folds the terms of each rung into one condition at the first
// row's column 1, in the text and C forms at once. The strings built here are what the
// simulation evaluates and what the firmware compiles.

#include "ide/compiler/analise.h"

#include <optional>

namespace korvel::compiler {

// Joins the terms of each row between branch markers with AND (" AND " / " & ").
void combina_serie(TabelaTermos& texto, TabelaTermos& c);
// Merges every row of a multi-row rung into its first row with OR (" OR " / " | ").
void combina_paralelo(AnaliseRungs& a, const editor::LadderProgram& programa);

// Branch shapes the reduction cannot fold faithfully, refused before it runs: an output below the
// first row, a gap inside a branch, a branch made of wires only.
std::optional<ErroCompilacao> verifica_ramos(const AnaliseRungs& a, const editor::LadderProgram& programa);
// After the reduction: a term left anywhere but the first row's condition and output means a
// contact would be dropped. A condition of wires only becomes the constant 1.
std::optional<ErroCompilacao> conclui_reducao(AnaliseRungs& a, const editor::LadderProgram& programa);

// Both reductions, rung by rung in order. A rung they cannot fold faithfully is folded from its
// circuit instead; refused are only an output below the first row and a circuit that has no
// series-parallel condition (a bridge).
std::optional<ErroCompilacao> reduz(AnaliseRungs& a, const editor::LadderProgram& programa);

} // namespace korvel::compiler
