#pragma once
// The grid's fixed geometry, in unscrolled frame pixels.

#include <QRect>

namespace korvel::editor::qt {

inline constexpr int largura_celula = 54;
inline constexpr int altura_celula = 62;
inline constexpr int passo_linha = 82; // a row's cells plus the label gap above the next row
inline constexpr int largura_rotulo_linha = 378;
inline constexpr int altura_rotulo_linha = 20;
inline constexpr int y_fio = 34; // top of the horizontal wire inside a cell (2 pixels thick)

// Cell (c, r): Left 54·c, Top 82·r. Columns start at 54, not 0.
constexpr QRect retangulo_celula(int coluna, int linha) {
    return QRect(largura_celula * coluna, passo_linha * linha, largura_celula, altura_celula);
}
// Row label of row r: in the 20-pixel gap just above the row's cells.
constexpr QRect retangulo_rotulo_linha(int linha) {
    return QRect(largura_celula, passo_linha * (linha - 1) + altura_celula, largura_rotulo_linha,
                 altura_rotulo_linha);
}
// The vertical link's bar: from the right edge of cell (c, r) down to the wire of row r+1.
constexpr QRect retangulo_ligacao_vertical(int coluna, int linha) {
    return QRect(largura_celula * coluna + 52, passo_linha * linha + 34, 3, 84);
}
// Red state marker: a bar between a contact's plates, or a round one inside a coil.
constexpr QRect retangulo_marcador(int coluna, int linha, bool circular) {
    return circular ? QRect(largura_celula * coluna + 30, passo_linha * linha + 20, 10, 10)
                    : QRect(largura_celula * coluna + 24, passo_linha * linha + 20, 8, 29);
}

} // namespace korvel::editor::qt
