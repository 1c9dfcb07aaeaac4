#pragma once
// A fuzz input read a byte or a run at a time; past its end every byte reads as 0.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace korvel::fuzz {

struct LeitorEntrada {
    const std::uint8_t* p;
    std::size_t n;
    std::uint8_t byte() {
        if (n == 0) return 0;
        --n;
        return *p++;
    }
    std::string_view bytes(std::size_t k) {
        k = std::min(k, n);
        std::string_view v(reinterpret_cast<const char*>(p), k);
        p += k;
        n -= k;
        return v;
    }
};

} // namespace korvel::fuzz
