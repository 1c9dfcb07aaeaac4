#pragma once
// The evaluator's named variables: one double per operand of each family, read by the compiled
// expressions through a fixed address, so the scan writes them without binding anything again.

#include <array>
#include <cstdint>
#include <string_view>

#include "ide/operandos/operandos.h"

namespace korvel::simulation {

enum class Familia : std::uint8_t { R, Q, I, T, C, CR, M, CA, AT, L, CL };

inline constexpr int num_familias = 11;

// The families in the order the values lie in memory; their ranges are the operand table's.
inline constexpr std::array<operandos::TTipoOperando, num_familias> tipos_familias{{
    operandos::TTipoOperando::R,
    operandos::TTipoOperando::Q,
    operandos::TTipoOperando::I,
    operandos::TTipoOperando::T,
    operandos::TTipoOperando::C,
    operandos::TTipoOperando::CR,
    operandos::TTipoOperando::M,
    operandos::TTipoOperando::CA,
    operandos::TTipoOperando::AT,
    operandos::TTipoOperando::L,
    operandos::TTipoOperando::CL,
}};

class VariaveisAvaliador {
public:
    static constexpr int total = [] {
        int n = 0;
        for (const auto t : tipos_familias)
            n += operandos::faixa(t).maximo;
        return n;
    }();

    static constexpr int maximo(Familia f) {
        return operandos::faixa(tipos_familias[static_cast<std::size_t>(f)]).maximo;
    }
    static constexpr bool contem(Familia f, int n) { return n >= 1 && n <= maximo(f); }

    // Throws std::out_of_range for a number outside the family's range.
    double& operator()(Familia f, int n);
    double operator()(Familia f, int n) const;

    // "T01", "cr3", "M250": family letters in any case, then the number (leading zeros allowed).
    // nullptr for any other name.
    const double* procura(std::string_view nome) const;
    double* procura(std::string_view nome);

    // True when p is one of the L words (the bit test reads them as 32-bit words).
    bool eh_palavra_l(const double* p) const;

    void zera() { valores_.fill(0.0); }

private:
    static std::size_t posicao(Familia f, int n);
    std::array<double, total> valores_{};
};

} // namespace korvel::simulation
