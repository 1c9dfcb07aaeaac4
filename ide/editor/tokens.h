#pragma once
// The program as text: two token tables of 350 rows × 20 strings (`tabela_operandos`,
// `tabela_elementos`), the conversion from the grid (`monta_tabela_programa`) and back
// (`monta_linhas`, which also shifts rows by one for the row insert and delete).
//
// Per row: token 1 is the row token; column c owns tokens 2c (operand / mnemonic) and 2c+1 (link
// "V"/"L" / block parameter); token 16 of `tabela_elementos` carries the MENU messages; tokens 17..20
// stay empty.

#include "ide/common/mensagem.h"
#include "ide/editor/porta_simulacao.h"
#include "ide/editor/programa.h"
#include "ide/editor/progresso.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvel::editor {

inline constexpr int num_tokens = 20;
inline constexpr int token_mensagens_menu = 16;

// 350 × 20 strings, indexed (row, token) from 1. Kept on the heap: the tables are large.
class TTabelaTokens {
public:
    TTabelaTokens() : dados_(static_cast<std::size_t>(num_linhas) * num_tokens) {}

    std::string& operator()(int linha, int token) {
        const std::size_t i = indice(linha, token);
        if (linha > linhas_usadas_) linhas_usadas_ = linha;
        return dados_[i];
    }
    const std::string& operator()(int linha, int token) const { return dados_[indice(linha, token)]; }
    static constexpr bool contem(int linha, int token) {
        return linha >= 1 && linha <= num_linhas && token >= 1 && token <= num_tokens;
    }
    // Every row past this one is empty (it may be 0). Most programs use a few rows of 350, so
    // clearing and rebuilding stop here.
    int linhas_usadas() const { return linhas_usadas_; }
    void esvazia();
    bool operator==(const TTabelaTokens& outra) const { return dados_ == outra.dados_; }

private:
    static std::size_t indice(int linha, int token);
    std::vector<std::string> dados_;
    int linhas_usadas_ = 0; // the highest row handed out for writing since the last clear
};

struct TabelasPrograma {
    TTabelaTokens tabela_operandos;
    TTabelaTokens tabela_elementos;
    bool operator==(const TabelasPrograma&) const = default;
};

// Row token of `tabela_operandos`: "$" + comment + CR + row; row 1 starts with the model header
// ("$0" + digit + "$" for models 1..9, "$" + number + "$" from 10 on).
std::string token_linha_operandos(int linha, std::string_view comentario, int tipo_controlador);
// Row token of `tabela_elementos`: "$" + comment + CR + row, every row.
std::string token_linha_elementos(int linha, std::string_view comentario);

// Grid → both token tables, every row. Tokens a kind does not write (the FMAT parameter, the FMATU
// operand) are "v"; token 16 holds the MENU messages only in the MENU's row.
TabelasPrograma monta_tabela_programa(const LadderProgram& programa);
// The same into tables that already exist, keeping their storage (a fuzzer's loop), for the first
// `linhas` rows only; the rows after them come out empty.
void monta_tabela_programa(const LadderProgram& programa, TabelasPrograma& tabelas, int linhas = num_linhas);

// Both token tables → grid rows (the rows must have been cleared). d = 0 rebuilds rows v..350 in
// place; d = +1 moves table rows v..349 one grid row down (row v comes out empty with an empty
// label, row 350's content is lost); d = −1 moves table rows v..350 one grid row up. Row labels
// move with d; fixed TON and CNT presets reach the simulation by grid row (a preset that
// is not a number gives 0).
void monta_linhas(LadderProgram& programa, PortaSimulacao& simulacao, const TabelasPrograma& tabelas, int v,
                  int d, Progresso* progresso = nullptr);

// `apaga_linhas_a_partir` stepping the progress position (+5 per cleared cell).
void apaga_linhas_a_partir(LadderProgram& programa, int v, Progresso* progresso);

// What a row insert did: the grid changed, or nothing did (row 1, a row outside 2..350, or a
// refusal, with the box that says why).
struct EdicaoLinha {
    bool feita = false;
    std::optional<Mensagem> recusa;
};

// Row insert and delete at row r: serialise, clear rows r..350, rebuild shifted. Row 1 (and any row
// outside 2..350) changes nothing; the caller disables "Simul" either way. An insert that would
// push a MENU past row 10 is refused.
EdicaoLinha insere_linha(LadderProgram& programa, PortaSimulacao& simulacao, int r);
bool elimina_linha(LadderProgram& programa, PortaSimulacao& simulacao, int r);

} // namespace korvel::editor
