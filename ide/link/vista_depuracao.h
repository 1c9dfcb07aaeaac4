#pragma once
// The live view of online debugging (`Depurador_TempoReal`): the controller's states painted onto the
// grid's markers and the timers' and counters' AT / CA labels, from the operand captions of the
// program's cells.

#include "ide/editor/live_view.h"
#include "ide/editor/programa.h"
#include "ide/link/respostas_depuracao.h"
#include "ide/simulation/tabelas.h"

namespace korvel::link {

// Paints every cell that has a kind and an operand caption. `acum_t` / `acum_c` of the simulation
// tables are written for display only.
void Depurador_TempoReal(const editor::LadderProgram& programa, const TabelasDepuracao& tabelas,
                         editor::LiveView& vista, simulation::TabelasSimulacao& simulacao);

// Switching debugging off by hand hides the markers of contacts and coils.
void apaga_marcadores_depuracao(const editor::LadderProgram& programa, editor::LiveView& vista);

} // namespace korvel::link
