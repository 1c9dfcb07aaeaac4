#pragma once
// The rate memory M8 of the rate models, M8 = M10 / (M4 * 0.0001), and the float-to-memory
// conversion under it. The expected values are the controller's, the firmware's own build run on
// simavr: tests/diferencial checks the chip still gives them, tests/simulation holds the PC
// simulation to them. The three-row program gives Q1 from its second scan, as M8 is computed at the
// top of the scan, before the rows that write M4 and M10.

#include "tests/compiler/construtor.h"

#include <cstdint>

namespace korvel::simulation::teste {

// A float, by its bits, stored into a memory.
struct CasoConversao {
    const char* nome;
    std::uint32_t bits;
    std::int16_t memoria;
};

inline constexpr CasoConversao casos_conversao[] = {
    {"zero", 0x00000000u, 0},
    {"negative zero", 0x80000000u, 0},
    {"smallest subnormal", 0x00000001u, 0},
    {"just below 1", 0x3f7fffffu, 0},
    {"just above -1", 0xbf7fffffu, 0},
    {"1.5 truncated", 0x3fc00000u, 1},
    {"-1.5 truncated toward zero", 0xbfc00000u, -1},
    {"32767", 0x46fffe00u, 32767},
    {"32768 wraps", 0x47000000u, -32768},
    {"-32769 wraps", 0xc7000100u, 32767},
    {"65536 keeps no low bits", 0x47800000u, 0},
    {"70000, its low 16 bits", 0x4788b800u, 4464},
    {"-70000, its low 16 bits", 0xc788b800u, -4464},
    {"largest float below 2^31", 0x4effffffu, -128},
    {"its negative", 0xceffffffu, 128},
    {"2^31, out of the long's range", 0x4f000000u, 0},
    {"-2^31", 0xcf000000u, 0},
    {"below -2^31", 0xcf000001u, 0},
    {"1e10", 0x501502f9u, 0},
    {"largest float", 0x7f7fffffu, 0},
    {"infinity", 0x7f800000u, 0},
    {"minus infinity", 0xff800000u, 0},
    {"NaN", 0x7fc00000u, 0},
    {"negative NaN", 0xffc00000u, 0},
    {"signalling NaN", 0x7f800001u, 0},
};

// M4 and M10 before a scan, and M8 after it.
struct CasoTaxa {
    const char* nome;
    std::int16_t m4, m10, m8;
};

inline constexpr CasoTaxa casos_taxa[] = {
    {"both zero: NaN", 0, 0, 0},
    {"M4 zero: infinity", 0, 3, 0},
    {"M4 zero: minus infinity", 0, -3, 0},
    {"M10 zero", 1, 0, 0},
    {"one and one", 1, 1, 10000},
    {"the three-row program's values", 5, 3, 6000},
    {"negative M4", -5, 3, -6000},
    {"M4 times the constant rounds to 1", 10000, 1, 1},
    {"a fraction", 32767, 1, 0},
    {"7 into 1", 7, 1, 1428},
    {"past 16 bits", 3, 10, -32203},
    {"past 16 bits, negative", 3, -10, 32203},
    {"past 16 bits, rounded as a float", 1, 32767, -9984},
    {"a multiple of 65536", 1, -32768, 0},
    {"largest and smallest", -32768, 32767, -9999},
    {"smallest into smallest", -32768, -32768, 10000},
    {"large quotient, negative", 7, -32768, -18728},
};

// MOV K5 -> M4, MOV K3 -> M10, COMP M8 > K100 -> Q1.
inline void tres_linhas(compiler::teste::LadderProgram& p) {
    using namespace compiler::teste;
    linha(p, 1, {"-", "-", "-", "-", "-", "-", ""});
    mov(p, 1, false, "K5", "M[4]");
    linha(p, 2, {"-", "-", "-", "-", "-", "-", ""});
    mov(p, 2, false, "K3", "M[10]");
    linha(p, 3, {"", "-", "-", "-", "-", "-", "Q1"});
    comp(p, 1, 3, "M[8]", ">", "K100");
}

} // namespace korvel::simulation::teste
