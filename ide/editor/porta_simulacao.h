#pragma once
// What editing does to the simulated variables goes through this port. The simulation implements it
// over its tables, so the editor never reaches into them and the includes run one way.

#include "ide/operandos/operandos.h"

#include <cstdint>

namespace korvel::editor {

class PortaSimulacao {
public:
    virtual ~PortaSimulacao() = default;
    // Committing a contact releases the simulated R, Q or I bit it names.
    virtual void solta_bit(operandos::TTipoOperando familia, int n) = 0;
    // Double-click forcing inverts an R or I bit, whether the simulation runs or not.
    virtual void inverte_bit(operandos::TTipoOperando familia, int n) = 0;
    // A fixed TON (T) or CNT (C) preset is kept by the grid row that holds the block.
    virtual void define_preset(operandos::TTipoOperando familia, int linha, std::int32_t valor) = 0;
};

} // namespace korvel::editor
