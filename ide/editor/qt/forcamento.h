#pragma once
// Double-click forcing of a simulated bit: an "R" or "I" operand inverts its bit in the simulation
// tables, whether the simulation runs or not; the scan reads it on its next tick.

#include "ide/editor/programa.h"
#include "ide/simulation/tabelas.h"

namespace korvel::editor {

// True when a bit was inverted. Other operands, kinds without an operand label and numbers outside
// 1..100 (or missing) change nothing.
bool forca_bit(const Celula& celula, simulation::TabelasSimulacao& tabelas);

} // namespace korvel::editor
