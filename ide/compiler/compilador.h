#pragma once
// One compile of a program snapshot: rung analysis, reduction and the C source. Reads the program,
// writes nothing back; the driver shows the error, saves "PLC.c" and hands the expressions to the
// simulation.

#include "ide/compiler/analise.h"
#include "ide/compiler/gerador_c.h"
#include "ide/modelos/modelos.h"

#include <optional>
#include <string>
#include <vector>

namespace korvel::compiler {

struct ResultadoCompilacao {
    // The analysis's text terms before the reduction (the debug query list is built from them,
    // also after an error); tokens of rows outside every rung read "v".
    TabelaTermos termos_analise;
    Tabela1<int, editor::num_linhas> linhas_rung{};
    Tabela1<int, editor::num_linhas> inicio_rung{};
    ExpressoesRungs expressoes;
    std::vector<std::string> linhas_plc; // "PLC.c", one entry per line; empty after an error
    std::optional<ErroCompilacao> erro;
};

// Compiles `programa` for `tipo_controlador` (taken once, here). Model 0, or any number without a
// row, is refused.
ResultadoCompilacao compila(const editor::LadderProgram& programa, int tipo_controlador,
                            const PlanilhaComunicacao& planilha = {});

} // namespace korvel::compiler
