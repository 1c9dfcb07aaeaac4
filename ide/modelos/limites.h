#pragma once
// What each model's firmware can hold: the chip it runs on and how many operands of each family its
// tables have room for. The firmware folder generator writes these sizes into every folder's
// "modelo.h", and the compiler reads the same numbers to refuse an operand the firmware cannot hold,
// so the two can never disagree.

#include <array>
#include <optional>
#include <string_view>

#include "ide/modelos/modelos.h"
#include "ide/operandos/operandos.h"

namespace korvel::modelos {

// Highest operand number of each family (numbers run from 1). CR and CA follow C, AT follows T.
struct LimitesOperandos {
    int I;
    int Q;
    int R;
    int T;
    int C;
    int M;
    int L;

    // The table a family lives in; 0 when the family takes no table room (constants).
    constexpr int de(operandos::TTipoOperando t) const {
        using O = operandos::TTipoOperando;
        switch (t) {
        case O::I:
            return I;
        case O::Q:
            return Q;
        case O::R:
            return R;
        case O::T:
        case O::AT:
            return T;
        case O::C:
        case O::CR:
        case O::CA:
            return C;
        case O::M:
            return M;
        case O::L:
        case O::CL:
            return L;
        default:
            return 0;
        }
    }
    bool operator==(const LimitesOperandos&) const = default;
};

// One AVR part as the firmware template sees it.
struct Chip {
    std::string_view mcu;   // avr-gcc -mmcu
    unsigned ram_inicio;    // first SRAM byte (data address)
    unsigned ram_fim;       // RAMEND, the last SRAM byte
    unsigned flash;         // bytes of program flash the linker may fill (boot section included)
    unsigned long f_cpu;    // clock the scan timer is set up for
    unsigned reserva_pilha; // bytes of SRAM kept free for the stack
    bool bloco_pi;          // the firmware runs the PI block (floating point needs ~1.3 KB of flash)
    LimitesOperandos limites;

    unsigned ram() const { return ram_fim - ram_inicio + 1; }
};

// Tables by SRAM size. The 1 KB parts cannot hold the full ranges: there the timers and counters
// keep what online debugging polls (T1..T20, C1..C30), the inputs and outputs what the largest
// 1 KB model reads back (Q1..Q20), the relays the menu designer's R list (up to R64), and the rest
// is cut. What is left beside the stack holds a MENU of ten full-line messages on the models without
// a menu folder, but only about ten of 8 characters on the atmega16 models with one, whose firmware
// also keeps what an ihm.c uses (firmware/README.md gives each chip's figures).
inline constexpr LimitesOperandos limites_1k{24, 24, 64, 20, 30, 40, 10};
inline constexpr LimitesOperandos limites_2k{64, 64, 100, 64, 64, 128, 10};
inline constexpr LimitesOperandos limites_completos{100, 100, 100, 100, 100, 250, 10};

// Clocks: the ATmegas at 8 MHz; the XMEGA at the 2 MHz it starts on, so no clock setup is needed.
// The ATmega8 models keep as little as 3.5 KB below their program area: no PI block there.
inline constexpr std::array<Chip, 7> chips{{
    {"atmega8", 0x60, 0x45F, 8 * 1024, 8000000UL, 128, false, limites_1k},
    {"atmega16", 0x60, 0x45F, 16 * 1024, 8000000UL, 128, true, limites_1k},
    {"atmega164p", 0x100, 0x4FF, 16 * 1024, 8000000UL, 128, true, limites_1k},
    {"atmega32u2", 0x100, 0x4FF, 32 * 1024, 8000000UL, 128, true, limites_1k},
    {"atmega32", 0x60, 0x85F, 32 * 1024, 8000000UL, 192, true, limites_2k},
    {"atmega644p", 0x100, 0x10FF, 64 * 1024, 8000000UL, 256, true, limites_completos},
    {"atxmega128a4u", 0x2000, 0x3FFF, 136 * 1024, 2000000UL, 256, true, limites_completos},
}};

constexpr const Chip* chip(std::string_view mcu) {
    for (const Chip& c : chips)
        if (c.mcu == mcu) return &c;
    return nullptr;
}

// Limits of model n's firmware; nullopt for a number without a row (model 0).
inline std::optional<LimitesOperandos> limites_operandos(int n) {
    auto m = modelo(n);
    if (!m) return std::nullopt;
    const Chip* c = chip(m->mcu);
    if (!c) return std::nullopt;
    return c->limites;
}

// EEPROM word cells E[1..n] the firmware reserves: one per memory, and every cell the model's
// "ihm.c" can write. R submenus store R[n + i] in cell n + i (R64 and index 40 at most), model 58 in
// cell n + 60 + i; L words use cells 81 + 2 (n - 3) and the next (L10 at most).
constexpr int celulas_eeprom(int modelo, const LimitesOperandos& l) {
    const int menu = modelo == 58 ? 64 + 60 + 40 : 64 + 40;
    return l.M > menu ? l.M : menu;
}

// The same for model n's own tables; nullopt for a number without a row.
inline std::optional<int> celulas_eeprom(int n) {
    const auto l = limites_operandos(n);
    if (!l) return std::nullopt;
    return celulas_eeprom(n, *l);
}

} // namespace korvel::modelos
