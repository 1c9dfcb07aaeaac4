// The simulators' readers of the output text. An input whose first byte is even describes a text as
// Korvel1 publishes it (R1,Q1 .. R100,Q100 as "0"/"1", then "M" and each of M1..M100, then CR LF),
// cut where the input says, as a client may see it while the text is being written: every output
// the cut text reaches reads as written, every whole M group gives its value and its current, and
// nothing past the cut is invented. Any other input is read as arbitrary bytes: each reader agrees
// with the text's own characters and stays in range.

#include "simulators/ddeclient/leitura.h"

#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace korvel::simuladores;

namespace {

bool formato_ma(const std::string& s) {
    // "#0.00": an optional "-", digits, ".", two digits.
    std::size_t i = s.size() > 0 && s[0] == '-' ? 1 : 0;
    const std::size_t ponto = s.find('.');
    if (ponto == std::string::npos || ponto == i || s.size() != ponto + 3) return false;
    for (std::size_t k = i; k < s.size(); ++k)
        if (k != ponto && (s[k] < '0' || s[k] > '9')) return false;
    return true;
}

void publicado(const std::uint8_t* data, std::size_t size) {
    // 25 bytes of bits, 100 values of two bytes (signed), the cut's two bytes.
    std::array<bool, 201> bit{};
    std::array<int, 101> m{};
    for (int i = 1; i <= 200; ++i) {
        const std::size_t b = static_cast<std::size_t>(i - 1) / 8;
        bit[static_cast<std::size_t>(i)] = b < size && (data[b] >> ((i - 1) % 8) & 1);
    }
    for (std::size_t k = 1; k <= 100; ++k) {
        const std::size_t b = 25 + 2 * (k - 1);
        const int v = b + 1 < size ? static_cast<std::int16_t>(data[b] << 8 | data[b + 1]) : 0;
        // Now and then a value beyond 16 bits, as a math row may leave.
        m[k] = (k % 7 == 0) ? v * 65535 : v;
    }
    std::string texto;
    for (int i = 1; i <= 200; ++i)
        texto += bit[static_cast<std::size_t>(i)] ? '1' : '0';
    std::array<std::size_t, 101> fim_grupo{};
    for (std::size_t k = 1; k <= 100; ++k) {
        texto += "M" + std::to_string(m[k]);
        fim_grupo[k] = texto.size();
    }
    texto += "\r\n";
    const std::size_t corte_b = 225;
    const std::size_t corte =
        corte_b + 1 < size
            ? (static_cast<std::size_t>(data[corte_b]) << 8 | data[corte_b + 1]) % (texto.size() + 1)
            : texto.size();
    const std::string_view visto = std::string_view(texto).substr(0, corte);

    if (e_fim(visto)) std::abort();
    for (int k = 1; k <= 100; ++k) {
        const auto q = saida_q(visto, k);
        if (static_cast<std::size_t>(2 * k) <= corte) {
            if (!q || *q != bit[static_cast<std::size_t>(2 * k)]) std::abort();
        } else if (q) {
            std::abort();
        }
    }
    for (std::size_t k = 1; k <= 100; ++k) {
        const auto g = grupo_m(visto, static_cast<int>(k));
        const std::size_t inicio = fim_grupo[k] - std::to_string(m[k]).size();
        if (inicio > corte) { // its "M" is not there yet
            if (g) std::abort();
            continue;
        }
        if (!g) std::abort();
        if (fim_grupo[k] > corte) continue; // cut inside the number: a part of it
        if (numero_inicial(*g) != m[k]) std::abort();
        const auto d = display_grupo_m(visto, static_cast<int>(k));
        if (!d || *d != formata_ma(miliamperes(m[k]))) std::abort();
    }
}

void arbitrario(std::string_view t) {
    if (e_fim(t) != (t.substr(0, 3) == "fim")) std::abort();
    for (int k = -1; k <= 102; ++k) {
        const auto c = caractere_q(t, k);
        const bool dentro = k >= 1 && static_cast<std::size_t>(2 * k) <= t.size();
        if (c.has_value() != dentro) std::abort();
        if (c && *c != t[static_cast<std::size_t>(2 * k - 1)]) std::abort();
        const auto q = saida_q(t, k);
        if (q.has_value() != (c && (*c == '0' || *c == '1'))) std::abort();
        if (q && *q != (*c == '1')) std::abort();
    }
    // The k-th group starts right after the k-th "M" and holds no "M".
    std::size_t pos = 0;
    for (int k = 1; k <= 40; ++k) {
        const auto g = grupo_m(t, k);
        pos = t.find('M', pos);
        if (pos == std::string_view::npos) {
            if (g) std::abort();
            break;
        }
        ++pos;
        if (!g || g->data() != t.data() + pos || g->find('M') != std::string_view::npos) std::abort();
        const auto d = display_grupo_m(t, k);
        if (!d || !formato_ma(*d)) std::abort();
    }
    // The leading number: whole when it fits, saturated when it does not.
    const int n = numero_inicial(t);
    std::size_t i = 0;
    const bool negativo = !t.empty() && t[0] == '-';
    if (!t.empty() && (t[0] == '-' || t[0] == '+')) i = 1;
    long long esperado = 0;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i)
        esperado = std::min<long long>(esperado * 10 + (t[i] - '0'), 1LL << 40);
    if (negativo) esperado = -esperado;
    esperado = std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, esperado));
    if (n != esperado) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    if (data[0] % 2 == 0)
        publicado(data + 1, size - 1);
    else
        arbitrario(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    return 0;
}
