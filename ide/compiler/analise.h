#pragma once
// Rung analysis: cuts the grid into rungs and translates every cell of a rung into a term of the
// evaluator's text form and of the firmware's C form, with the link markers the reduction reads.

#include "ide/common/mensagem.h"
#include "ide/common/tabela.h"
#include "ide/editor/programa.h"

#include <array>
#include <optional>
#include <string>

namespace korvel::compiler {

inline constexpr int num_tokens = 20;
inline constexpr const char* titulo_erro = "ERRO !!!";

// 350 rows × 20 tokens, both from 1: token 1 the row token, 2c the term of column c, 2c+1 its link
// marker ("#" a vertical link touches the cell's right edge, "o" none); "v" is an empty term.
class TabelaTermos {
public:
    TabelaTermos();
    std::string& operator()(int linha, int token) { return linhas_[linha][token]; }
    const std::string& operator()(int linha, int token) const { return linhas_[linha][token]; }
    std::string& termo(int linha, int coluna) { return linhas_[linha][2 * coluna]; }
    const std::string& termo(int linha, int coluna) const { return linhas_[linha][2 * coluna]; }
    std::string& marca(int linha, int coluna) { return linhas_[linha][2 * coluna + 1]; }
    const std::string& marca(int linha, int coluna) const { return linhas_[linha][2 * coluna + 1]; }
    bool operator==(const TabelaTermos&) const = default;

private:
    Tabela1<std::array<std::string, num_tokens + 1>, editor::num_linhas> linhas_;
};

// A refused compile: the message box and where it points (0 when it names no row or column).
struct ErroCompilacao {
    Mensagem mensagem;
    int linha = 0;
    int coluna = 0;
    bool operator==(const ErroCompilacao&) const = default;
};

ErroCompilacao erro_em(std::string texto, int linha, int coluna = 0);

struct AnaliseRungs {
    Tabela1<int, editor::num_linhas> linhas_rung{}; // rows of the rung starting at s, else 0
    Tabela1<int, editor::num_linhas> inicio_rung{}; // s for a kept rung, else 0
    TabelaTermos tabela_operandos;                  // text form
    TabelaTermos tabela_c;                          // C form
    std::optional<ErroCompilacao> erro;
};

// Segments the rows into rungs and translates them. Stops at the first refused cell; the tables
// then hold what was translated so far (the debug query list is built from them all the same).
AnaliseRungs analisa_rungs(const editor::LadderProgram& programa);

// Number of the rung row r belongs to, as its first row; 0 outside every kept rung.
int rung_da_linha(const AnaliseRungs& a, int linha);

} // namespace korvel::compiler
