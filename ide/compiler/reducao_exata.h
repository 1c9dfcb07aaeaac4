#pragma once
// A rung read as the circuit it draws: each cell of columns 1..6 a contact or a wire between two
// column boundaries of its row, each vertical link joining a boundary of two adjacent rows, the left
// rail on one side and the output on the other. Folded by series (AND) and parallel (OR) steps,
// dropping what leads nowhere, it gives exactly the condition the circuit conducts on. Rungs whose
// branches the row-by-row reduction cannot fold are folded here.

#include "ide/compiler/analise.h"

#include <optional>
#include <string>

namespace korvel::compiler {

struct CondicaoRung {
    std::string texto;
    std::string c;
};

// The condition of the rung starting at row `k`, from the analysis' terms of its cells (taken before
// the reduction rewrites them). nullopt when the circuit is no series-parallel one (a bridge) and so
// has no such condition.
std::optional<CondicaoRung> dobra_circuito(const AnaliseRungs& a, const editor::LadderProgram& programa,
                                           int k);

} // namespace korvel::compiler
