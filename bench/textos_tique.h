#pragma once
// The texts one simulation tick hands to "enviadde": the R/Q pairs growing two by two, then one "M"
// group at a time.

#include <string>
#include <vector>

namespace korvel::bench {

inline std::vector<std::string> textos_de_um_tique() {
    std::vector<std::string> r;
    std::string t;
    for (int n = 1; n <= 200; ++n) {
        t += n % 3 ? '0' : '1';
        if (n % 2 == 0) r.push_back(t);
    }
    for (int k = 1; k <= 100; ++k) {
        t += 'M';
        t += std::to_string(k * 37 - 1000);
        r.push_back(t);
    }
    return r;
}

} // namespace korvel::bench
