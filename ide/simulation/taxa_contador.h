#pragma once
// The rate memory of the models whose program starts every scan by computing M8 from M10 and M4
// (the model table's `taxa_contador`): M8 = M10 / (M4 * 0.0001), as the controller computes it.
// Its compiler has a 32-bit double, so every step is a float, and the float is stored into the
// memory through a long whose low 16 bits the memory keeps.

#include <cstdint>

namespace korvel::simulation {

// A float into a memory as the controller's build stores it: truncated toward zero into a long,
// whose low 16 bits the memory keeps. The controller's conversion gives the long 0x80000000 for NaN,
// for both infinities and for every value outside (-2^31, 2^31), so each of them stores 0.
std::int16_t memoria_do_float(float v);

// M8 from M4 and M10. M4 = 0 divides by zero: an infinity, or NaN when M10 is 0 too; both store 0.
std::int16_t taxa_contador(std::int32_t m4, std::int32_t m10);

} // namespace korvel::simulation
