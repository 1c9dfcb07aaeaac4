/*
 * Reads the output text by position: caractere_q and saida_q take the one-character slot of Q k,
 * grupo_m cuts out the k-th M group, and display_grupo_m chains grupo_m, numero_inicial,
 * miliamperes and formata_ma into a current caption. A short or odd text yields nullopt or 0,
 * never an error.
 */
#include "simulators/ddeclient/leitura.h"

#include <climits>
#include <cmath>
#include <cstdio>

namespace korvel::simuladores {

bool e_fim(std::string_view texto) {
    return texto.substr(0, 3) == "fim";
}

std::optional<char> caractere_q(std::string_view texto, int k) {
    if (k < 1) return std::nullopt;
    // Zero-based index 2k - 1 is the 2k-th character; for k = 1 that is texto[1].
    const std::size_t pos = 2 * static_cast<std::size_t>(k) - 1;
    if (pos >= texto.size()) return std::nullopt;
    return texto[pos];
}

std::optional<bool> saida_q(std::string_view texto, int k) {
    const auto c = caractere_q(texto, k);
    if (!c || (*c != '0' && *c != '1')) return std::nullopt;
    return *c == '1';
}

std::optional<std::string_view> grupo_m(std::string_view texto, int k) {
    if (k < 1) return std::nullopt;
    std::size_t pos = 0;
    for (int n = 0; n < k; ++n) {
        pos = texto.find('M', pos);
        if (pos == std::string_view::npos) return std::nullopt;
        // Steps past the M so the next search and the group start after it; for "M12M5" and k = 2,
        // pos ends at 4 and the group is "5".
        ++pos;
    }
    const std::size_t fim = texto.find('M', pos);
    return texto.substr(pos, fim == std::string_view::npos ? std::string_view::npos : fim - pos);
}

int numero_inicial(std::string_view texto) {
    std::size_t i = 0;
    bool negativo = false;
    if (i < texto.size() && (texto[i] == '-' || texto[i] == '+')) negativo = texto[i++] == '-';
    long long v = 0;
    for (; i < texto.size() && texto[i] >= '0' && texto[i] <= '9'; ++i) {
        v = v * 10 + (texto[i] - '0');
        // Clamping at INT_MAX + 1 stops overflow on long digit runs yet lets "-2147483648" reach
        // INT_MIN exactly.
        if (v > static_cast<long long>(INT_MAX) + 1) v = static_cast<long long>(INT_MAX) + 1;
    }
    if (negativo) return static_cast<int>(-v < INT_MIN ? INT_MIN : -v);
    return static_cast<int>(v > INT_MAX ? INT_MAX : v);
}

double miliamperes(double bruto) {
    return 4.0 + 16.0 * bruto / 1000.0;
}

std::string formata_ma(double ma) {
    char b[64];
    std::snprintf(b, sizeof b, "%.2f", ma);
    std::string s = b;
    // A small negative value prints as "-0.00"; it is shown as "0.00".
    if (s == "-0.00") s = "0.00";
    return s;
}

std::optional<std::string> display_grupo_m(std::string_view texto, int k) {
    const auto g = grupo_m(texto, k);
    if (!g) return std::nullopt;
    return formata_ma(miliamperes(numero_inicial(*g)));
}

} // namespace korvel::simuladores
