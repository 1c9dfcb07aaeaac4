#pragma once
// The AVR parts a controller can carry, as a boot loader and avrdude see them: flash size, page
// size, signature and the AVR910 device code avrdude selects the part by.

#include <array>
#include <cstdint>
#include <string_view>

namespace korvel::ferramentas {

struct ParteAvr {
    std::string_view mcu;     // avr-gcc -mmcu
    std::string_view avrdude; // avrdude -p
    unsigned flash;           // bytes
    unsigned pagina;          // bytes per flash page
    std::array<std::uint8_t, 3> assinatura;
    std::uint8_t codigo_avr910; // 0: avrdude cannot select it through AVR910
};

// Values as avrdude.conf gives them (the 164p and 644p inherit the ATmega16's device code).
inline constexpr std::array<ParteAvr, 7> partes_avr{{
    {"atmega8", "m8", 8 * 1024, 64, {0x1e, 0x93, 0x07}, 0x76},
    {"atmega16", "m16", 16 * 1024, 128, {0x1e, 0x94, 0x03}, 0x74},
    {"atmega32", "m32", 32 * 1024, 128, {0x1e, 0x95, 0x02}, 0x72},
    {"atmega164p", "m164p", 16 * 1024, 128, {0x1e, 0x94, 0x0a}, 0x74},
    {"atmega644p", "m644p", 64 * 1024, 256, {0x1e, 0x96, 0x0a}, 0x74},
    {"atmega32u2", "m32u2", 32 * 1024, 128, {0x1e, 0x95, 0x8a}, 0},
    {"atxmega128a4u", "x128a4u", 136 * 1024, 256, {0x1e, 0x97, 0x46}, 0},
}};

constexpr const ParteAvr* parte_avr(std::string_view mcu) {
    for (const ParteAvr& p : partes_avr)
        if (p.mcu == mcu || p.avrdude == mcu) return &p;
    return nullptr;
}

} // namespace korvel::ferramentas
