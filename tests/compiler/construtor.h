/*
 * Writes cells into an editor LadderProgram so compiler tests can state a program briefly. Every
 * helper first resets the target cell to a default Celula, so writing over a cell keeps nothing of
 * what it held before. Short codes are decoded by column: columns 1 to 6 hold contacts and wires,
 * column 7 holds outputs and blocks. The block helpers store their operands in the cell's
 * parametros under editor::param keys. Vertical links are added on top of cells already written,
 * without resetting them.
 */
#pragma once
// Small program builder for the compiler tests: a row is written as seven cell codes.
//   ""  empty          "-" wire           "I1" open contact     "/I2" closed contact
//   in column 7: "Q1" coil, "S:Q2" set, "R:Q2" reset, "T1|PT 100" timer, "C2|CP 10" counter,
//   "L1|I1" shift block with its input.

#include "ide/editor/programa.h"

#include <array>
#include <initializer_list>
#include <string>

namespace korvel::compiler::teste {

using editor::Celula;
using editor::LadderProgram;
using editor::TTipoElemento;
namespace param = editor::param;

// The branch is chosen by column: in columns 1 to 6 any text other than "" or "-" becomes a
// contact.
inline void celula(LadderProgram& p, int c, int r, const std::string& s) {
    Celula& cel = p.celula(c, r);
    cel = Celula{};
    if (s.empty()) return;
    if (s == "-") {
        cel.tipo = TTipoElemento::H;
        return;
    }
    if (c < 7) {
        if (s[0] == '/') {
            cel.tipo = TTipoElemento::NF;
            cel.operando = s.substr(1);
        } else {
            cel.tipo = TTipoElemento::NA;
            cel.operando = s;
        }
        return;
    }
    const auto barra = s.find('|');
    // "S:" and "R:" are tested before '|', so a set or reset code that also holds '|' stays a set
    // or reset.
    if (s.rfind("S:", 0) == 0) {
        cel.tipo = TTipoElemento::S;
        cel.operando = s.substr(2);
    } else if (s.rfind("R:", 0) == 0) {
        cel.tipo = TTipoElemento::RE;
        cel.operando = s.substr(2);
    } else if (barra != std::string::npos) {
        cel.operando = s.substr(0, barra);
        cel.parametros[param::preset] = s.substr(barra + 1);
        // E.g. "T1|PT 100" gives operand "T1", preset "PT 100" and TON; any first letter other
        // than T or C, as in "L1|I1", gives RBL.
        cel.tipo = s[0] == 'T' ? TTipoElemento::TON : s[0] == 'C' ? TTipoElemento::CNT : TTipoElemento::RBL;
    } else {
        // Any other column-7 text becomes a plain coil with that text as operand.
        cel.tipo = TTipoElemento::B;
        cel.operando = s;
    }
}

// cs[0] goes to column 1 and cs[6] to column 7.
inline void linha(LadderProgram& p, int r, std::array<std::string, 7> cs) {
    for (int c = 1; c <= 7; ++c)
        celula(p, c, r, cs[static_cast<std::size_t>(c - 1)]);
}

// Links down from (c, r) for each pair.
inline void liga(LadderProgram& p, std::initializer_list<std::pair<int, int>> ls) {
    // Only the flag is set, so call this after the row's cells are written, or the reset in celula
    // clears it.
    for (auto [c, r] : ls)
        p.celula(c, r).ligacao_vertical = true;
}

inline void comp(LadderProgram& p, int c, int r, std::string p1, std::string op, std::string p3) {
    Celula& cel = p.celula(c, r);
    cel = Celula{};
    cel.tipo = TTipoElemento::COMP;
    cel.operando = "COMP";
    cel.parametros[param::comp_p1] = std::move(p1);
    cel.parametros[param::comp_op] = std::move(op);
    cel.parametros[param::comp_p3] = std::move(p3);
}

// Always column 7; the operand text is "p" for the indirect form and "m" otherwise.
inline void mov(LadderProgram& p, int r, bool indireto, std::string fonte, std::string destino) {
    Celula& cel = p.celula(7, r);
    cel = Celula{};
    cel.tipo = indireto ? TTipoElemento::MOVI : TTipoElemento::MOV;
    cel.operando = indireto ? "p" : "m";
    cel.parametros[param::mov_p1] = std::move(fonte);
    cel.parametros[param::mov_p2] = std::move(destino);
}

inline void mat(LadderProgram& p, int c, int r, std::string res, std::string p1, std::string op,
                std::string p2) {
    Celula& cel = p.celula(c, r);
    cel = Celula{};
    // In column 7 the formula is an FMATU cell with no operand; elsewhere it is MAT and column 7
    // of the same row is overwritten with an FMAT cell.
    cel.tipo = c == 7 ? TTipoElemento::FMATU : TTipoElemento::MAT;
    cel.operando = c == 7 ? "" : "MAT";
    cel.parametros[param::mat_p1] = std::move(p1);
    cel.parametros[param::mat_op] = std::move(op);
    cel.parametros[param::mat_p2] = std::move(p2);
    cel.parametros[param::mat_igual] = "=";
    cel.parametros[param::mat_r] = std::move(res);
    if (c < 7) {
        Celula& f = p.celula(7, r);
        f = Celula{};
        f.tipo = TTipoElemento::FMAT;
        f.operando = "FMAT";
    }
}

inline void menu(LadderProgram& p, int r, std::string n, std::initializer_list<std::string> mensagens) {
    Celula& cel = p.celula(7, r);
    cel = Celula{};
    cel.tipo = TTipoElemento::MENU;
    cel.operando = "Z1";
    cel.parametros[param::preset] = std::move(n);
    int i = 1;
    // Messages are numbered from 1 in the program's menu table, whatever row the menu is on.
    for (const auto& m : mensagens)
        p.mensagem_menu(i++) = m;
}

} // namespace korvel::compiler::teste
