#pragma once
// The communication sheet drives its timer itself (enable, preset, and a step of the accumulator
// per block sent). A TON on the same timer would take it over and silently stop the sheet.

#include "ide/compiler/analise.h"
#include "ide/compiler/gerador_c.h"
#include "ide/editor/programa.h"

#include <optional>

namespace korvel::compiler {

// The first row whose TON uses the active sheet's timer; nothing when the sheet is inactive.
std::optional<ErroCompilacao> verifica_temporizador_planilha(const editor::LadderProgram& programa,
                                                             const PlanilhaComunicacao& planilha);

} // namespace korvel::compiler
