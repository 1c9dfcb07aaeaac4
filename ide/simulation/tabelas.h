#pragma once
// The simulation's variable tables, indexed from 1. The editor forces R and I bits by double-click
// and resets them on operand commits; presets and count edges are indexed by the grid row that holds
// the TON or CNT, every other timer and counter table by its number.

#include "ide/common/tabela.h"
#include "ide/operandos/operandos.h"

#include <cstdint>

namespace korvel::simulation {

inline constexpr int num_variaveis =
    operandos::faixa(operandos::TTipoOperando::I).maximo; // I, Q, R, T, C, CR, AT, CA
inline constexpr int num_memorias = operandos::faixa(operandos::TTipoOperando::M).maximo;
inline constexpr int num_palavras_l = operandos::faixa(operandos::TTipoOperando::L).maximo; // L words
inline constexpr int num_linhas_programa = 350;

struct TabelasSimulacao {
    Tabela1<bool, num_variaveis> bits_r{}, bits_q{}, bits_i{};
    Tabela1<bool, num_variaveis> bits_t_habilita{}, bits_t{}, bits_c_conta{}, bits_c{}, bits_cr{};
    Tabela1<std::int32_t, num_memorias> mem_m{};
    Tabela1<std::int32_t, num_variaveis> acum_t{}, acum_c{};
    Tabela1<std::int32_t, num_linhas_programa> preset_t{}, preset_c{}, borda_c{};
};

} // namespace korvel::simulation
