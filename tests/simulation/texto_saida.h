#pragma once
// The output text a scan publishes, spelled out here rather than taken from the scan: R and Q of
// each bit 1..100 in turn as '1'/'0', then "M<value>" for M1..M100.

#include "ide/simulation/tabelas.h"

#include <string>

namespace korvel::simulation::teste {

inline std::string texto_saida(const TabelasSimulacao& t) {
    std::string s;
    for (int n = 1; n <= 100; ++n) {
        s += t.bits_r[n] ? '1' : '0';
        s += t.bits_q[n] ? '1' : '0';
    }
    for (int k = 1; k <= 100; ++k)
        s += "M" + std::to_string(t.mem_m[k]);
    return s;
}

} // namespace korvel::simulation::teste
