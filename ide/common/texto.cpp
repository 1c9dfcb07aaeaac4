/*
 * Text helpers that keep the program's 1-based positions and its number and field rules.
 */
#include "ide/common/texto.h"

#include <charconv>
#include <limits>

namespace korvel {

std::string decimal(long long v) {
    // 24 characters hold any long long, the 20 of its most negative value included.
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::optional<std::int32_t> testa_inteiro(std::string_view t) {
    if (t.empty()) return std::nullopt;
    long long v = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
        // Checking after each digit keeps v well within long long: "2147483648" fails at its last
        // digit.
        if (v > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    }
    return static_cast<std::int32_t>(v);
}

std::string_view trecho(std::string_view t, int primeiro, int ultimo) {
    // Bounds are clipped, not refused: trecho("abcdef", 0, 3) gives "abc", trecho("abc", 2, 10)
    // gives "bc".
    if (primeiro < 1) primeiro = 1;
    if (ultimo > static_cast<int>(t.size())) ultimo = static_cast<int>(t.size());
    if (ultimo < primeiro) return {};
    return t.substr(static_cast<std::size_t>(primeiro - 1), static_cast<std::size_t>(ultimo - primeiro + 1));
}

std::vector<std::string> campos_ponto_virgula(std::string_view t) {
    std::vector<std::string> campos;
    std::string atual;
    for (char c : t) {
        if (c == ';') {
            // For "a;b;c" this gives "a" and "b"; a text with no ';' gives no field.
            campos.push_back(std::move(atual));
            atual.clear();
        } else {
            atual.push_back(c);
        }
    }
    return campos;
}

} // namespace korvel
