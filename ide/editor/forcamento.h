#pragma once
// Double-click forcing of a simulated bit: an "R" or "I" operand names the bit to invert, whether
// the simulation runs or not; the scan reads it on its next tick.

#include "ide/editor/programa.h"
#include "ide/operandos/operandos.h"

#include <optional>

namespace korvel::editor {

// The bit a double-click on the cell inverts. Other operands, kinds without an operand label and
// numbers outside the range (or missing) name none.
std::optional<operandos::Operando> bit_a_forcar(const Celula& celula);

} // namespace korvel::editor
