#pragma once
// The word-operator grammar, from the loosest binding to the tightest:
//   "and", "or", "xor"            one level, left to right
//   "not"                         prefix
//   "=", "<>", "<", "<=", ">", ">="
//   "+", "-"
//   "*", "/", "div", "mod"
//   "^"                           left to right
//   unary "+", "-"
// with parentheses, numbers (1, 1.5, 1E15), "True", "False" and the variable names. Operator words
// and names are matched without regard to case.

#include "ide/simulation/avaliador_codigo.h"
#include "ide/simulation/avaliador_variaveis.h"

#include <string_view>

namespace korvel::simulation {

// Deeper nesting than this is refused rather than risking the stack on a hostile text.
inline constexpr int profundidade_maxima_sintaxe = 200;

// Replaces `saida` with the compiled text. Throws ErroExpressao; `saida` is then unspecified.
void compila_expressao(std::string_view texto, const VariaveisAvaliador& variaveis,
                       ExpressaoCompilada& saida);

} // namespace korvel::simulation
