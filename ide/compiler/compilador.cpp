/*
 * Runs the compile stages in a fixed order and stops at the first one that reports an error: model
 * lookup, rung analysis, model limits, the timer check against the communication sheet, reduction
 * and C generation. Each refusal is returned in the result's erro field.
 */
#include "ide/compiler/compilador.h"

#include "ide/common/texto.h"
#include "ide/compiler/limites_modelo.h"
#include "ide/compiler/reducao.h"
#include "ide/compiler/temporizador_planilha.h"

namespace korvel::compiler {

ResultadoCompilacao compila(const editor::LadderProgram& programa, int tipo_controlador,
                            const PlanilhaComunicacao& planilha) {
    ResultadoCompilacao r;
    const auto modelo_escolhido = modelos::modelo(tipo_controlador);
    if (!modelo_escolhido) {
        r.erro = erro_em("Modelo de controlador inválido (" + decimal(tipo_controlador) +
                             "). Escolha o modelo antes de compilar.",
                         0);
        return r;
    }
    // The text terms and rung tables are copied out before the error check, so they reach the
    // caller even when the analysis refused a cell.
    AnaliseRungs a = analisa_rungs(programa);
    r.termos_analise = a.tabela_operandos;
    r.linhas_rung = a.linhas_rung;
    r.inicio_rung = a.inicio_rung;
    if (a.erro) {
        r.erro = a.erro;
        return r;
    }
    if (auto e = verifica_limites_modelo(programa, tipo_controlador)) {
        r.erro = e;
        return r;
    }
    if (auto e = verifica_temporizador_planilha(programa, planilha)) {
        r.erro = e;
        return r;
    }
    if (auto e = reduz(a, programa)) {
        r.erro = e;
        return r;
    }
    // The expressions are filled in place; the generator's error and lines are both taken as
    // returned.
    auto g = gera_codigo_c(a, programa, *modelo_escolhido, planilha, r.expressoes);
    r.erro = g.erro;
    r.linhas_plc = std::move(g.linhas);
    return r;
}

} // namespace korvel::compiler
