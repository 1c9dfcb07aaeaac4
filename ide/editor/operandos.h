#pragma once
// Operand notation: the variable families, the ranges every room shares, and the checks that an
// operand or block parameter text names a variable that exists.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvel::editor {

enum class TTipoOperando {
    I,  // digital input
    Q,  // digital output
    R,  // internal relay bit
    T,  // timer (its done bit in a contact)
    C,  // counter (its done bit in a contact)
    CR, // counter reset bit
    L,  // shift word; in a contact one bit of it
    M,  // integer memory
    K,  // constant
    AT, // accumulated time
    CA, // accumulated count
    PT, // timer preset of the row
    CP, // counter preset of the row
    CL, // latch word of a shift word
    Z,  // MENU operand
};

struct Faixa {
    std::int32_t minimo;
    std::int32_t maximo;
    bool contem(std::int32_t v) const { return v >= minimo && v <= maximo; }
};

// Index range of a family (value range for K, PT and CP).
Faixa faixa(TTipoOperando t);
inline constexpr Faixa faixa_palavra_bit{1, 9}; // the word of the L bit form
inline constexpr Faixa faixa_bit{1, 32};        // its bit number

// Leading letters of an operand text ("CR" before "C"); nullopt when they name no family.
std::optional<TTipoOperando> familia(std::string_view letras);

// The value of a decimal index, when it lies inside the family's range.
std::optional<std::int32_t> indice_na_faixa(TTipoOperando t, std::string_view digitos);

// "Rn", "Qn", "CRn", ...: a family of `permitidas` and an index in its range. `permitidas` lists the
// families as the text spells them ("R Q I T C L").
struct OperandoSimples {
    TTipoOperando tipo;
    std::int32_t indice;
};
std::optional<OperandoSimples> le_operando_simples(std::string_view texto,
                                                   std::initializer_list<TTipoOperando> permitidas);

// The bit form of a contact, "La/b": word 1..9, bit 1..32.
bool bit_de_palavra_valido(std::string_view texto);

} // namespace korvel::editor
