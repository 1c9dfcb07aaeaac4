#pragma once
// The ladder program as the editor holds it: a 7×350 grid of cells, the row labels, the MENU
// messages and the controller model. The grid widget paints it; the editor rules change it; the
// compiler reads a copy.

#include "ide/common/tabela.h"
#include "ide/editor/elementos.h"

#include <array>
#include <string>
#include <string_view>

namespace korvel::editor {

inline constexpr int num_colunas = 7;
inline constexpr int num_linhas = 350;
inline constexpr int num_mensagens_menu = 10;
inline constexpr int ultima_linha_menu = 10; // MENU labels exist for rows 1..10 only

// Block parameter slots of a cell, by kind.
namespace param {
inline constexpr int preset = 0;    // TON "PT ...", CNT "CP ...", RBL input "IN ?", MENU message count
inline constexpr int comp_p1 = 0;   // COMP operand 1
inline constexpr int comp_op = 1;   // COMP operator ("P2" until set)
inline constexpr int comp_p3 = 2;   // COMP operand 2
inline constexpr int mov_p1 = 0;    // MOV, MOVI source
inline constexpr int mov_p2 = 1;    // MOV, MOVI destination
inline constexpr int mat_p1 = 0;    // MAT, FMATU operand 1
inline constexpr int mat_op = 1;    // operator
inline constexpr int mat_p2 = 2;    // operand 2
inline constexpr int mat_igual = 3; // the fixed "="
inline constexpr int mat_r = 4;     // result
inline constexpr int quantos = 5;
} // namespace param

struct Celula {
    TTipoElemento tipo = TTipoElemento::vazio;
    // Caption of the operand label ("?" while unset); empty when the kind owns none. Hidden kinds
    // keep their fixed text ("MAT", "FMAT", "COMP", "m", "p", the MENU operand).
    std::string operando;
    // A vertical link runs from the right edge of this cell down to the cell below.
    bool ligacao_vertical = false;
    // Block parameter captions, laid out by `param`; empty where the kind owns none.
    std::array<std::string, param::quantos> parametros{};

    bool operator==(const Celula&) const = default;
};

class LadderProgram {
public:
    LadderProgram();

    Celula& celula(int coluna, int linha) { return celulas_(coluna, linha); }
    const Celula& celula(int coluna, int linha) const { return celulas_(coluna, linha); }
    static constexpr bool contem(int coluna, int linha) {
        return coluna >= 1 && coluna <= num_colunas && linha >= 1 && linha <= num_linhas;
    }

    // Row label caption: "L" + row + ":" by default, a user comment, or empty for a row joined to
    // the one above.
    std::string& rotulo_linha(int linha) { return rotulos_[linha]; }
    const std::string& rotulo_linha(int linha) const { return rotulos_[linha]; }
    static std::string rotulo_padrao(int linha);
    // The row as our messages name it: see `cita_linha`.
    std::string cita_linha(int linha) const;

    // The ten MENU message texts (shared by the MENU element's editors).
    std::string& mensagem_menu(int n) { return mensagens_[n]; }
    const std::string& mensagem_menu(int n) const { return mensagens_[n]; }

    // Controller model 1..71.
    int tipo_controlador = 1;

    // Frees what the cell's kind owns and empties it; its vertical link stays.
    void esvazia_celula(int coluna, int linha);
    // Removes the vertical link running down from the cell.
    void remove_ligacao(int coluna, int linha) { celula(coluna, linha).ligacao_vertical = false; }

    // Clears rows v..350: every element and link. The message texts go with the last MENU cell: a
    // MENU left above row v keeps them.
    void apaga_linhas_a_partir(int v);
    // Clears one row before a math block is placed in it: MAT and FMAT cells keep their element,
    // every other cell empties, every link running down from the row goes; MENU texts stay.
    void apaga_linha(int linha);
    // A MENU cell stands in rows 1..ate_linha.
    bool tem_menu(int ate_linha) const;
    // Every row label back to "L" + row + ":".
    void numera_linhas();

    bool operator==(const LadderProgram&) const = default;

private:
    Tabela2<Celula, num_colunas, num_linhas> celulas_;
    Tabela1<std::string, num_linhas> rotulos_;
    Tabela1<std::string, num_mensagens_menu> mensagens_;
};

// A grid row named in a message ("Linha " + this): its number, and its label in quotes where the
// label is not the row's own "L<n>:", since labels move with their rows on insert and delete:
// `85 ("L88:")`. An empty label (a row joined to the one above) shows nothing to look for and adds
// nothing.
std::string cita_linha(int linha, std::string_view rotulo);

} // namespace korvel::editor
