#pragma once
// C source generator: writes "PLC.c" (`timerplc_init` once, `programa` every scan) from the reduced
// rungs, and the per-row expressions the PC simulation evaluates.

#include "ide/compiler/analise.h"
#include "ide/modelos/modelos.h"

#include <array>
#include <string>
#include <vector>

namespace korvel::compiler {

// What the communication sheet hands to the generator; empty until its window generates code.
struct PlanilhaComunicacao {
    bool planilha_ativa = false;
    int ciclo_comunicacao = 0;
    std::string temporizador = "T1"; // the sheet's timer choice: "T1", "T2" or "T3"
    std::vector<std::string> linhas; // `codigo_planilha`
};

struct ExpressoesRungs {
    // [r][1] condition, [r][2] output (text form); [r][0] unused.
    Tabela1<std::array<std::string, 3>, editor::num_linhas> expressoes_linha{};
    // [r][1] condition, [r][2] output (C form), [r][3] block parameter; [4..10] stay empty.
    Tabela1<std::array<std::string, 11>, editor::num_linhas> expressoes_c{};
    // Rows whose condition holds a comparator: the simulation evaluates them from the C form.
    Tabela1<bool, editor::num_linhas> linha_comparacao{};
    // The R and M table sizes of the model's firmware: an indirect move whose index lies outside
    // them moves nothing, on the controller and in the simulation alike.
    int tabela_r = 100;
    int tabela_m = 250;
};

struct GeracaoC {
    std::vector<std::string> linhas; // empty after an error
    std::optional<ErroCompilacao> erro;
};

// `a` is the reduced analysis; it also receives the compare-row mark "COMP" in token 13.
GeracaoC gera_codigo_c(AnaliseRungs& a, const editor::LadderProgram& programa,
                       const modelos::TModeloControlador& modelo, const PlanilhaComunicacao& planilha,
                       ExpressoesRungs& expressoes);

} // namespace korvel::compiler
