/*
 * Scans the program row by row and column by column for a TON whose operand reads as the same T
 * number as the sheet's timer. It reports the first such cell as a compile error placed at that
 * cell's row and column.
 */
#include "ide/compiler/temporizador_planilha.h"

#include "ide/common/texto.h"
#include "ide/operandos/operandos.h"

namespace korvel::compiler {

std::optional<ErroCompilacao> verifica_temporizador_planilha(const editor::LadderProgram& programa,
                                                             const PlanilhaComunicacao& planilha) {
    using O = operandos::TTipoOperando;
    // A sheet with no positive communication cycle counts as inactive, so it reserves no timer.
    if (!planilha.planilha_ativa || planilha.ciclo_comunicacao <= 0) return std::nullopt;
    const auto da_planilha = operandos::le_operando(planilha.temporizador, {O::T});
    if (!da_planilha) return std::nullopt;
    for (int r = 1; r <= editor::num_linhas; ++r) {
        for (int c = 1; c <= editor::num_colunas; ++c) {
            const editor::Celula& cel = programa.celula(c, r);
            if (cel.tipo != editor::TTipoElemento::TON) continue;
            const auto t = operandos::le_operando(cel.operando, {O::T});
            // A TON operand that does not parse as a T is skipped.
            if (!t || t->numero != da_planilha->numero) continue;
            return erro_em("Linha " + programa.cita_linha(r) + ": o temporizador T" + decimal(t->numero) +
                               " é usado pela Planilha de Comunicação. Escolha outro temporizador.",
                           r, c);
        }
    }
    return std::nullopt;
}

} // namespace korvel::compiler
