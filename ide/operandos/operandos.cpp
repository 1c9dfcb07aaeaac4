/*
 * Maps family letters to operand types through one table, and reads operand texts into an
 * Operando. le_operando takes the leading capital letters as the family and the rest as an index,
 * or, for L, the word/bit form. le_parametro takes either a K constant or a bracketed form. Both
 * check the family against the caller's accepted list and then pass the digits through
 * indice_na_faixa, which calls le_numero with the range from faixa. Operando::c spells a result
 * back as its generated C name.
 */
#include "ide/operandos/operandos.h"

#include <algorithm>
#include <array>
#include <limits>

namespace korvel::operandos {

namespace {

struct Par {
    std::string_view letras;
    TTipoOperando tipo;
};
// Each family appears once, so nome and familia are inverses. Matching is on the whole string, so
// "C" and "CR" never clash even though one is a prefix of the other.
constexpr std::array<Par, 15> pares{{
    {"I", TTipoOperando::I},
    {"Q", TTipoOperando::Q},
    {"R", TTipoOperando::R},
    {"T", TTipoOperando::T},
    {"C", TTipoOperando::C},
    {"CR", TTipoOperando::CR},
    {"L", TTipoOperando::L},
    {"M", TTipoOperando::M},
    {"K", TTipoOperando::K},
    {"AT", TTipoOperando::AT},
    {"CA", TTipoOperando::CA},
    {"PT", TTipoOperando::PT},
    {"CP", TTipoOperando::CP},
    {"CL", TTipoOperando::CL},
    {"Z", TTipoOperando::Z},
}};

// An empty list accepts nothing.
bool aceita(Familias familias, TTipoOperando t) {
    return std::find(familias.begin(), familias.end(), t) != familias.end();
}

} // namespace

std::string_view nome(TTipoOperando t) {
    for (const Par& p : pares)
        if (p.tipo == t) return p.letras;
    return {};
}

// The match is exact and case-sensitive, so "cr" and "" both give nullopt.
std::optional<TTipoOperando> familia(std::string_view letras) {
    for (const Par& p : pares)
        if (p.letras == letras) return p.tipo;
    return std::nullopt;
}

std::optional<std::int32_t> le_numero(std::string_view t, std::int32_t limite) {
    // Long runs of leading zeros are still one number; only the value counts.
    if (t.empty()) return std::nullopt;
    std::int64_t v = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
        // The check runs after every digit, so the 64-bit value never gets past one digit beyond
        // the int32 range. For example, ten nines fail on the tenth digit.
        if (v > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    }
    // Only the upper bound is checked here; indice_na_faixa applies the family's minimum.
    if (v > limite) return std::nullopt;
    return static_cast<std::int32_t>(v);
}

// For T, "010" gives 10, which is inside 1..100. "0" gives 0, which is below the minimum, so the
// result is nullopt. For K, "0" is accepted because its range starts at 0.
std::optional<std::int32_t> indice_na_faixa(TTipoOperando t, std::string_view digitos) {
    const Faixa f = faixa(t);
    const auto v = le_numero(digitos, f.maximo);
    if (!v || *v < f.minimo) return std::nullopt;
    return v;
}

std::string Operando::c() const {
    // The bit field is never printed, so "L2/5" becomes "L[2]".
    if (tipo == TTipoOperando::K) return std::to_string(numero);
    std::string s(familia());
    s += '[';
    s += std::to_string(numero);
    s += ']';
    return s;
}

std::optional<Operando> le_operando(std::string_view t, Familias familias, bool bit_l) {
    std::size_t letras = 0;
    // Only upper-case letters count, so "i12" gives empty letters and is refused by familia.
    while (letras < t.size() && t[letras] >= 'A' && t[letras] <= 'Z')
        ++letras;
    const auto f = familia(t.substr(0, letras));
    if (!f || !aceita(familias, *f)) return std::nullopt;
    const auto resto = t.substr(letras);
    // Without bit_l, or when there is no slash, an L text goes down the index path, where "2/5"
    // fails as a non-digit.
    if (bit_l && *f == TTipoOperando::L) {
        const auto barra = resto.find('/');
        if (barra != std::string_view::npos) {
            // Exactly one character may come before the slash. "L12/3" is refused, and "L2/5"
            // gives word 2 and bit 5.
            if (barra != 1) return std::nullopt;
            const auto palavra = le_numero(resto.substr(0, barra), faixa_palavra_bit.maximo);
            const auto bit = le_numero(resto.substr(barra + 1), faixa_bit.maximo);
            if (!palavra || !faixa_palavra_bit.contem(*palavra) || !bit || !faixa_bit.contem(*bit))
                return std::nullopt;
            return Operando{*f, *palavra, *bit};
        }
    }
    const auto n = indice_na_faixa(*f, resto);
    if (!n) return std::nullopt;
    return Operando{*f, *n};
}

std::optional<Operando> le_parametro(std::string_view t, Familias familias) {
    if (!t.empty() && (t[0] == 'K' || t[0] == 'k')) {
        if (!aceita(familias, TTipoOperando::K)) return std::nullopt;
        const auto v = indice_na_faixa(TTipoOperando::K, t.substr(1));
        if (!v) return std::nullopt;
        return Operando{TTipoOperando::K, *v};
    }
    const auto abre = t.find('[');
    // At least one character must lie between the brackets, and ']' must end the text. "M[]" has
    // abre 1 and size 3, and 1+3 exceeds 3, so it is refused. For "M[7]" the digits are substr(2,
    // 1), which is "7".
    if (abre == std::string_view::npos || t.size() < abre + 3 || t.back() != ']') return std::nullopt;
    const auto f = familia(t.substr(0, abre));
    if (!f || *f == TTipoOperando::K || !aceita(familias, *f)) return std::nullopt;
    const auto n = indice_na_faixa(*f, t.substr(abre + 1, t.size() - abre - 2));
    if (!n) return std::nullopt;
    return Operando{*f, *n};
}

} // namespace korvel::operandos
