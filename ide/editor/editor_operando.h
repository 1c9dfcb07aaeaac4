#pragma once
// The in-place operand editor: which parameter of a block it is entering (its stage), where it opens
// over the cell, and how each typed key changes its text. The editor box is read-only, so these
// rules alone build its text. The MENU message editors' key rules live here too.

#include "ide/editor/elementos.h"

#include <string>
#include <string_view>

namespace korvel::editor {

// The parameter being entered. The stage is kept as a value; the offsets below only place the box.
enum class Estagio {
    operando,      // the operand of NA, NF, B, S, RE, TON, CNT, RBL
    preset,        // TON or CNT preset
    entrada_rbl,   // RBL input
    contagem_menu, // MENU message count
    mat_p1,
    mat_operador,
    mat_p2,
    mat_resultado,
    comp_p1,
    comp_operador,
    comp_p3,
    mov_p1,
    mov_p2,
};

// Where the editor opens, from the cursor cell's top-left corner; largura 0 keeps the width of the
// previous opening.
struct Posicao {
    int esquerda = 0;
    int topo = 0;
    int largura = 0;
};
Posicao posicao_estagio(Estagio e);

// Whether a cell of kind t has the stage e at all.
bool estagio_do_tipo(TTipoElemento t, Estagio e);

// The letter the operand editor starts with: "T" for TON, "C" for CNT, "L" for RBL, else "R".
std::string letra_inicial(TTipoElemento t);

// What the key filter needs to know about the entry.
struct ContextoFiltro {
    TTipoElemento tipo = TTipoElemento::vazio;
    Estagio estagio = Estagio::operando;
    int coluna = 1;
};

// The key filter of the operand editor: the text after the typed character k. Keys without a rule
// leave the text unchanged.
std::string filtra_tecla_operando(const ContextoFiltro& ctx, std::string_view texto, char k);

// Backspace in the operand editor: only the parameters of COMP, MAT, FMATU and MOV lose their last
// character; every other entry is corrected by typing its family letter again.
bool backspace_apaga(const ContextoFiltro& ctx);
std::string aplica_backspace(const ContextoFiltro& ctx, std::string_view texto);

// MENU message editors: a space, ",", "=", digits and the letters but W and Y are typed; Backspace
// never shortens a text below 4 characters, so "M" + number + "," stays.
std::string filtra_tecla_mensagem(std::string_view texto, char k);
std::string backspace_mensagem(std::string_view texto);

} // namespace korvel::editor
