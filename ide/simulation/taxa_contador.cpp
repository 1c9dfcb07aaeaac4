#include "ide/simulation/taxa_contador.h"

#include <cmath>
#include <limits>

namespace korvel::simulation {

namespace {

// IEEE division, spelled out where the divisor is zero: C++ leaves a division by zero undefined.
float quociente(float a, float b) {
    if (b != 0.0f) return a / b;
    if (a == 0.0f || std::isnan(a)) return std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    return std::signbit(a) != std::signbit(b) ? -inf : inf;
}

} // namespace

std::int16_t memoria_do_float(float v) {
    // NaN fails both comparisons; -2^31 itself converts to 0x80000000 as well.
    if (!(v > -2147483648.0f && v < 2147483648.0f)) return 0;
    const auto longo = static_cast<std::int32_t>(v); // within range: truncation toward zero
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(longo)));
}

std::int16_t taxa_contador(std::int32_t m4, std::int32_t m10) {
    // The literal is the controller's 0.0001, a float there; each product and quotient rounds to float.
    const float contador2 = static_cast<float>(m4) * 0.0001f;
    const float contador = quociente(static_cast<float>(m10), contador2);
    return memoria_do_float(contador);
}

} // namespace korvel::simulation
