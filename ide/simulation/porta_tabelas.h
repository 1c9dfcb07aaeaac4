/*
 * Adapts the simulation tables to the editor's PortaSimulacao interface. Bit calls reach bits_r,
 * bits_q or bits_i by family, and presets go to preset_t or preset_c. For any other family the bit
 * calls do nothing.
 */
#pragma once
// The editor's port onto the simulation tables.

#include "ide/editor/porta_simulacao.h"
#include "ide/simulation/tabelas.h"

namespace korvel::simulation {

class PortaTabelas final : public editor::PortaSimulacao {
public:
    explicit PortaTabelas(TabelasSimulacao& tabelas) : t_(tabelas) {}

    void solta_bit(operandos::TTipoOperando familia, int n) override {
        if (auto* b = bits(familia)) (*b)[n] = false;
    }
    void inverte_bit(operandos::TTipoOperando familia, int n) override {
        if (auto* b = bits(familia)) (*b)[n] = !(*b)[n];
    }
    // Every family other than T writes preset_c; linha is used as given.
    void define_preset(operandos::TTipoOperando familia, int linha, std::int32_t valor) override {
        (familia == operandos::TTipoOperando::T ? t_.preset_t : t_.preset_c)[linha] = valor;
    }

private:
    // nullptr for every other family, which solta_bit and inverte_bit take as nothing to do.
    Tabela1<bool, num_variaveis>* bits(operandos::TTipoOperando familia) {
        switch (familia) {
        case operandos::TTipoOperando::R:
            return &t_.bits_r;
        case operandos::TTipoOperando::Q:
            return &t_.bits_q;
        case operandos::TTipoOperando::I:
            return &t_.bits_i;
        default:
            return nullptr;
        }
    }

    TabelasSimulacao& t_;
};

} // namespace korvel::simulation
