#pragma once
// Operand notation shared by every room: the variable families, their ranges, and the one reader of
// operand texts ("I12", "CR3", "L2/5", "M[7]", "K08"). Leading zeros mean the same number everywhere,
// so "T010" is timer 10 (never octal in C) and "K08" is 8.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace korvel::operandos {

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
    constexpr bool contem(std::int32_t v) const { return v >= minimo && v <= maximo; }
};

// Index range of a family (value range for K, PT and CP): the one range table of the program.
constexpr Faixa faixa(TTipoOperando t) {
    switch (t) {
    case TTipoOperando::M:
        return {1, 250};
    case TTipoOperando::L:
    case TTipoOperando::CL:
    case TTipoOperando::Z:
        return {1, 10};
    case TTipoOperando::K:
    case TTipoOperando::PT:
    case TTipoOperando::CP:
        return {0, 32767};
    default: // I, Q, R, T, C, CR, AT, CA
        return {1, 100};
    }
}
inline constexpr Faixa faixa_palavra_bit{1, 9}; // the word of the L bit form, one digit
inline constexpr Faixa faixa_bit{1, 32};        // its bit number, 1 = least significant

// The family's letters as operand texts spell them ("CR").
std::string_view nome(TTipoOperando t);

// Leading letters of an operand text ("CR" before "C"); nullopt when they name no family.
std::optional<TTipoOperando> familia(std::string_view letras);

// A decimal number 0..limite, leading zeros allowed; nullopt for anything else (signs, blanks).
std::optional<std::int32_t> le_numero(std::string_view t, std::int32_t limite);

// The value of a decimal index, when it lies inside the family's range.
std::optional<std::int32_t> indice_na_faixa(TTipoOperando t, std::string_view digitos);

using Familias = std::initializer_list<TTipoOperando>;

struct Operando {
    TTipoOperando tipo;
    std::int32_t numero = 0;
    std::int32_t bit = 0; // the L bit form "La/b": b, else 0

    std::string_view familia() const { return nome(tipo); }
    // As generated C names it: "I[12]", "CR[3]", "L[1]"; a constant as its decimal value.
    std::string c() const;
};

// A contact, coil or block operand: family letters (upper case) and an index in the family's range,
// "I12", "CR3", "T010". The L bit form "La/b" is read when `bit_l` is set.
std::optional<Operando> le_operando(std::string_view t, Familias familias, bool bit_l = false);

// A block parameter as stored: a bracket form "M[7]", "L[2]", "AT[3]", "CA[4]", "R[5]", or a
// constant "K100" / "k100" when K is among `familias`.
std::optional<Operando> le_parametro(std::string_view t, Familias familias);

// What entry says when a text names no variable it accepts, by what was being entered.
namespace recusas {
inline std::string contato(char letra) {
    return std::string("Operador ") + letra + " Inválido !!!";
}
inline constexpr std::string_view saida = "Operador Saída Inválido !!!";
inline constexpr std::string_view temporizador = "Operador Timer Inválido !!!";
inline constexpr std::string_view contador = "Operador Contador Inválido !!!";
inline constexpr std::string_view rbl = "Operador RBL Inválido !!!";
inline constexpr std::string_view matematica = "Operador Matemático Inválido !!!";
inline constexpr std::string_view comparacao = "Operador Comparação Inválido !!!";
inline constexpr std::string_view contador_comparado = "Contador Inválido !!!";
inline constexpr std::string_view temporizador_comparado = "Timer Inválido !!!";
inline constexpr std::string_view palavra_l = "Operador L Inválido !!!";
inline constexpr std::string_view mov = "Operador MOV Inválido !!!";
inline constexpr std::string_view movi = "Operador MOVI Inválido !!!";
} // namespace recusas

} // namespace korvel::operandos
