#pragma once
// The kinds of a grid cell, with their file mnemonics and the glyph letters of the ladder symbols.

#include <optional>
#include <string_view>

namespace korvel::editor {

enum class TTipoElemento : int {
    vazio = 0,
    H = 1,    // horizontal wire
    NA = 2,   // open contact
    NF = 3,   // closed contact
    B = 4,    // coil
    TON = 5,  // timer
    CNT = 6,  // counter
    S = 7,    // set coil
    RE = 8,   // reset coil
    RBL = 9,  // shift block
    AIN = 10, // never placed; stored as "v"
    MENU = 11,
    COMP = 12,
    MAT = 13,
    FMAT = 14, // output cell of a MAT row
    MOV = 15,
    MOVI = 16,
    FMATU = 17, // math block in the output column
};

inline constexpr int num_tipos = 18;

// File token: "v" for empty and AIN.
std::string_view mnemonico(TTipoElemento t);
// Inverse of mnemonico for the tokens a file may hold ("v" and "" give vazio); nullopt otherwise.
std::optional<TTipoElemento> tipo_por_mnemonico(std::string_view m);
// Glyph letter of the ladder symbols ('\0' for none).
char glifo(TTipoElemento t);

// Kinds that own a (possibly hidden) operand label.
bool tem_rotulo_operando(TTipoElemento t);
// Kinds whose operand label is shown (1..9 with an operand).
bool operando_visivel(TTipoElemento t);
// Coil, set and reset carry a round marker; the other marked kinds a bar.
bool marcador_circular(TTipoElemento t);
// Kinds that carry a state marker.
bool tem_marcador(TTipoElemento t);
// Output kinds for the vertical-link rules: B, TON, CNT, S, RE, MOV, MOVI, FMATU.
bool tipo_saida(TTipoElemento t);

inline constexpr int indice(TTipoElemento t) { return static_cast<int>(t); }

} // namespace korvel::editor
