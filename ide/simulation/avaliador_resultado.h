#pragma once
// What an evaluation gives: the number, whether it is a truth value, and the text the scan compares.

#include <array>
#include <string>
#include <string_view>

namespace korvel::simulation {

// Room for the longest printed result ("-1.234567891E-308" and the like).
using BufferResultado = std::array<char, 32>;

struct ResultadoAvaliacao {
    double valor = 0.0;
    bool logico = false;

    // A truth value reads "False" strictly between -0.1 and 0.1 and "True" strictly between 0.9 and
    // 1.1; every other result has up to 10 significant digits in the shortest form ("5", "1.5",
    // "1E15"), NaN "NAN", infinity "INF" or "-INF".
    std::string texto() const;
    // The same into a buffer, without allocating; the view points into `buf`.
    std::string_view texto(BufferResultado& buf) const;

    // A row is energized when its result reads "1" or "True".
    bool energizado() const {
        if (valor == 1.0) return true; // what contacts and logic give; no printing needed
        if (logico) return valor > 0.9 && valor < 1.1;
        return valor > 0.999999999 && valor < 1.000000001 && imprime_um();
    }

    bool operator==(const ResultadoAvaliacao&) const = default;

private:
    bool imprime_um() const;
};

// A number as a numeric result prints.
std::string_view imprime_numero(double v, BufferResultado& buf);

} // namespace korvel::simulation
