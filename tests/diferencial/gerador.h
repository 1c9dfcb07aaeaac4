#pragma once
// Random ladder programs from the part of the language that both the controller firmware and the PC
// simulation run, drawn so that both roads must agree scan by scan.

#include "ide/editor/programa.h"

#include <cstdint>
#include <string>

namespace korvel::teste {

// Operands the random programs use; the comparison reads exactly these.
inline constexpr int num_entradas = 6;   // I1..I6
inline constexpr int num_saidas = 6;     // Q1..Q6
inline constexpr int num_reles = 8;      // R1..R8
inline constexpr int num_timers = 4;     // T1..T4
inline constexpr int num_contadores = 3; // C1..C3, CR1..CR3
inline constexpr int num_memorias = 10;  // M1..M10
inline constexpr int num_palavras = 3;   // L1..L3
// The index memory of the indirect moves: set only from constants around the model's table sizes
// (and below 1), read only as an index. Above the PI block's M11..M25, within every model's table.
inline constexpr int memoria_indice = 26;

// Fills `p` (model `modelo`) with random rungs from `semente`, up to about `rungs` of them, each
// one checked by the compiler (a rung it refuses is drawn again).
void gera_programa(editor::LadderProgram& p, int modelo, std::uint64_t semente, int rungs);

// The rungs drawn for a program memory of `bytes`, at most 24. A drawn rung takes about 70 bytes of
// code on the atmega8, the largest draws up to 115 a rung: nearly every draw fits.
int rungs_que_cabem(unsigned bytes);

// The program's rows as text, one line per used row: "L012 [I1] [/Q2]| --- ... (S Q3)", where "|"
// after a cell is its link down.
std::string texto_programa(const editor::LadderProgram& p);

} // namespace korvel::teste
