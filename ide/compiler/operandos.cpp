/*
 * Reads the operand texts the editor stores into family, index and optional bit, and reads block
 * parameters into normalised text. Every index goes through le_numero against the family's limit,
 * so unknown families and index 0 are always refused. Family lists are blank-separated and matched
 * exactly.
 */
#include "ide/compiler/operandos.h"

#include "ide/common/texto.h"

namespace korvel::compiler {

namespace {

// Scans the blank-separated tokens in order: with "I Q R" and "Q", the token "I" fails and is
// dropped, then "Q" matches. An empty list accepts nothing.
bool aceita(std::string_view familias, std::string_view f) {
    while (!familias.empty()) {
        const auto fim = familias.find(' ');
        if (familias.substr(0, fim) == f) return true;
        if (fim == std::string_view::npos) break;
        familias.remove_prefix(fim + 1);
    }
    return false;
}

// An unknown family has limit 0, so le_numero lets only 0 through and the `< 1` test then refuses
// it.
std::optional<int> indice(std::string_view digitos, std::string_view familia) {
    const int limite = limite_familia(familia);
    auto n = le_numero(digitos, limite);
    if (!n || *n < 1) return std::nullopt;
    return n;
}

} // namespace

int limite_familia(std::string_view f) {
    if (f == "I" || f == "Q" || f == "R" || f == "T" || f == "C" || f == "CR" || f == "AT" || f == "CA")
        return 100;
    if (f == "M") return 250;
    if (f == "L" || f == "CL") return 10;
    return 0;
}

std::optional<int> le_numero(std::string_view t, int limite) {
    // Long runs of leading zeros are still one number; only the digits count.
    if (t.empty() || t.size() > 12) return std::nullopt;
    auto v = testa_inteiro(t);
    if (!v || *v > limite) return std::nullopt;
    return *v;
}

// The bit of the L bit form is left out: "L1/5" gives "L[1]".
std::string Operando::c() const {
    return familia + "[" + decimal(numero) + "]";
}

std::optional<Operando> le_operando(std::string_view t, std::string_view familias, bool bit_l) {
    std::size_t letras = 0;
    while (letras < t.size() && t[letras] >= 'A' && t[letras] <= 'Z')
        ++letras;
    // One or two capital letters, so "CR3" gives family "CR" and "I" alone, without digits, is
    // refused by the index step.
    if (letras == 0 || letras > 2) return std::nullopt;
    Operando op;
    op.familia = std::string(t.substr(0, letras));
    if (!aceita(familias, op.familia)) return std::nullopt;
    auto resto = t.substr(letras);
    if (bit_l && op.familia == "L") {
        const auto barra = resto.find('/');
        if (barra != std::string_view::npos) {
            // The bit form names word 1..9 with one digit.
            auto palavra = le_numero(resto.substr(0, barra), 9);
            auto bit = le_numero(resto.substr(barra + 1), maior_bit_l);
            // The word must be exactly one digit before the slash: "L1/5" is word 1, bit 5, and
            // "L01/5" is refused.
            if (barra != 1 || !palavra || *palavra < 1 || !bit || *bit < 1) return std::nullopt;
            op.numero = *palavra;
            op.bit = *bit;
            return op;
        }
    }
    // Without a slash, an L operand falls back to the plain index form.
    auto n = indice(resto, op.familia);
    if (!n) return std::nullopt;
    op.numero = *n;
    return op;
}

std::optional<std::string> le_parametro(std::string_view t, std::string_view familias) {
    if (!t.empty() && (t[0] == 'K' || t[0] == 'k')) {
        if (!aceita(familias, "K")) return std::nullopt;
        auto v = le_numero(t.substr(1), maior_constante);
        if (!v) return std::nullopt;
        // Normalised through decimal, so "K08" becomes "8".
        return decimal(*v);
    }
    const auto abre = t.find('[');
    // At least one character must sit between the brackets: "M[7]" has `abre` 1 and size 4.
    if (abre == std::string_view::npos || t.size() < abre + 3 || t.back() != ']') return std::nullopt;
    const auto familia = t.substr(0, abre);
    if (!aceita(familias, familia)) return std::nullopt;
    auto n = indice(t.substr(abre + 1, t.size() - abre - 2), familia);
    if (!n) return std::nullopt;
    return std::string(familia) + "[" + decimal(*n) + "]";
}

} // namespace korvel::compiler
