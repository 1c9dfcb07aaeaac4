#pragma once
// The online debugger's poll cycle: one ready-to-send query per variable the compiled ladder uses,
// each once, in family order I, Q, R, T, C, M and by ascending index. Rebuilt at every compile from
// the rung analysis's text forms, also when the analysis stopped on an error.

#include "ide/common/tabela.h"
#include "ide/editor/programa.h"
#include "ide/operandos/operandos.h"

#include <string>

namespace korvel::compilado {

inline constexpr int tamanho_lista_consultas = 500;

// Entry k holds one whole query, CR included: "VI\r", "VQ\r", or two letters, one raw index byte
// (the index's value, which may be 13) and CR. The queries stand from entry 1 on; the first empty
// entry ends the cycle.
using TListaConsultas = Tabela1<std::string, tamanho_lista_consultas>;

// Polled index ranges of the controller's tables.
inline constexpr int max_rele = operandos::faixa(operandos::TTipoOperando::R).maximo;
inline constexpr int max_temporizador = 20;
inline constexpr int max_contador = 30;
inline constexpr int max_memoria = operandos::faixa(operandos::TTipoOperando::M).maximo;

// What the list is built from, per grid row: the seven cells' text-form terms left by the rung
// analysis (token 2c of its text table, "v" for nothing) and the row's compare-block operand
// captions (M[12], K100, CA[3], ...).
struct OperandosDepuracao {
    Tabela2<std::string, editor::num_colunas, editor::num_linhas> termos; // (column, row)
    Tabela1<std::string, editor::num_linhas> comp_p1;
    Tabela1<std::string, editor::num_linhas> comp_p3;
};

TListaConsultas Prepara_Depuracao(const OperandosDepuracao& operandos);

} // namespace korvel::compilado
