#pragma once
// Tests that build firmware need the AVR toolchain on PATH; where it is missing they skip with this
// reason, so the gap shows in the report instead of passing silently.

#include "ide/common/processo.h"

#include <string>

namespace korvel::teste {

// Empty when avr-gcc and make are on PATH; otherwise why firmware builds are not tested.
inline std::string falta_avr() {
    if (no_path("avr-gcc") && no_path("make")) return {};
    return "avr-gcc or make not installed: firmware builds not tested";
}

} // namespace korvel::teste
