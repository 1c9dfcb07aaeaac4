#include "ide/simulation/avaliador_resultado.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace korvel::simulation {

namespace {

std::string_view copia(std::string_view t, BufferResultado& buf) {
    std::memcpy(buf.data(), t.data(), t.size());
    return {buf.data(), t.size()};
}

} // namespace

std::string_view imprime_numero(double v, BufferResultado& buf) {
    if (std::isnan(v)) return copia("NAN", buf);
    if (std::isinf(v)) return copia(v > 0 ? "INF" : "-INF", buf);
    if (v == 0.0) return copia("0", buf); // also -0
    // to_chars is "%.10g" in the C locale, whatever locale the GUI set.
    char bruto[32];
    const auto r = std::to_chars(bruto, bruto + sizeof bruto, v, std::chars_format::general, 10);
    // "1e+15" becomes "1E15", "1.5e-07" becomes "1.5E-7".
    std::size_t n = 0;
    for (const char* p = bruto; p != r.ptr; ++p) {
        if (*p != 'e') {
            buf[n++] = *p;
            continue;
        }
        buf[n++] = 'E';
        ++p;
        if (*p == '-') buf[n++] = '-';
        ++p; // the sign
        while (p + 1 != r.ptr && *p == '0')
            ++p;
        for (; p != r.ptr; ++p)
            buf[n++] = *p;
        break;
    }
    return {buf.data(), n};
}

std::string_view ResultadoAvaliacao::texto(BufferResultado& buf) const {
    if (logico) {
        if (valor > -0.1 && valor < 0.1) return copia("False", buf);
        if (valor > 0.9 && valor < 1.1) return copia("True", buf);
    }
    return imprime_numero(valor, buf);
}

std::string ResultadoAvaliacao::texto() const {
    BufferResultado buf;
    return std::string(texto(buf));
}

// Only values within 1E-9 of 1 get here: those that print "1" at 10 digits are energized.
bool ResultadoAvaliacao::imprime_um() const {
    BufferResultado buf;
    return imprime_numero(valor, buf) == "1";
}

} // namespace korvel::simulation
