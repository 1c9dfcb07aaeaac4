#pragma once
// Operand texts as the editor stores them, read for the compiler: family, number, range. The
// numbers reach C as plain decimals, so "T010" is timer 10 (never octal) and "K08" is 8.

#include <optional>
#include <string>
#include <string_view>

namespace korvel::compiler {

// Highest index of a family (I, Q, R, T, C, CR, AT, CA: 100; M: 250; L, CL: 10); 0 for none.
int limite_familia(std::string_view familia);
inline constexpr int maior_constante = 32767;
inline constexpr int maior_bit_l = 32;

struct Operando {
    std::string familia; // "I", "CR", "L", ...
    int numero = 0;
    int bit = 0;           // the L bit form "La/b": b (1 = least significant), else 0
    std::string c() const; // "I[12]", "CR[3]", "L[1]"
};

// A contact, coil or block operand: family letters and a decimal index ("I12", "CR3", "T010").
// `familias` lists the accepted families, separated by blanks ("I Q R T C"). The L bit form is
// accepted when `bit_l` is set.
std::optional<Operando> le_operando(std::string_view t, std::string_view familias, bool bit_l = false);

// A block parameter: the bracket forms M[n], L[n], AT[n], CA[n], R[n] and the constant Kn / kn,
// among `familias` ("M L AT CA K"). Gives the normalised text: "M[7]", "100".
std::optional<std::string> le_parametro(std::string_view t, std::string_view familias);

// A decimal number 0..limite with leading zeros allowed; nullopt for anything else.
std::optional<int> le_numero(std::string_view t, int limite);

} // namespace korvel::compiler
