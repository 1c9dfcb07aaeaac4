#pragma once
// The evaluator's named variables: one double per operand of each family, read by the compiled
// expressions through a fixed address, so the scan writes them without binding anything again.

#include <array>
#include <cstdint>
#include <string_view>

namespace korvel::simulation {

enum class Familia : std::uint8_t { R, Q, I, T, C, CR, M, CA, AT, L, CL };

inline constexpr int num_familias = 11;

struct FaixaFamilia {
    std::string_view nome; // as written in the expressions, upper case
    int maximo;            // numbers 1..maximo
};

// M reaches 250 like the memory monitor; the words L and CL are 10.
inline constexpr std::array<FaixaFamilia, num_familias> faixas_familias{{
    {"R", 100},
    {"Q", 100},
    {"I", 100},
    {"T", 100},
    {"C", 100},
    {"CR", 100},
    {"M", 250},
    {"CA", 100},
    {"AT", 100},
    {"L", 10},
    {"CL", 10},
}};

class VariaveisAvaliador {
public:
    static constexpr int total = [] {
        int n = 0;
        for (const auto& f : faixas_familias)
            n += f.maximo;
        return n;
    }();

    static constexpr int maximo(Familia f) { return faixas_familias[static_cast<std::size_t>(f)].maximo; }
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
