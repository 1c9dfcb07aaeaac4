#pragma once
// A rung read as the circuit it draws, power flowing from the left rail towards the output: each cell
// of columns 1..6 a contact or a wire passing power from its left column boundary to its right one,
// never back; each vertical link joining a boundary of two adjacent rows, both ways. Folded by series
// (AND) and parallel (OR) steps, dropping what the rail cannot feed or what leads nowhere, it gives
// exactly the condition the circuit conducts on. Rungs whose branches the row-by-row reduction
// cannot fold are folded here.

#include "ide/compiler/analise.h"

#include <optional>
#include <string>

namespace korvel::compiler {

struct CondicaoRung {
    std::string texto;
    std::string c;
};

// The condition of the rung starting at row `k`, from the analysis' terms of its cells (taken before
// the reduction rewrites them). nullopt when the circuit read left to right is no series-parallel one (a bridge) and so
// has no such condition.
std::optional<CondicaoRung> dobra_circuito(const AnaliseRungs& a, const editor::LadderProgram& programa,
                                           int k);

} // namespace korvel::compiler
