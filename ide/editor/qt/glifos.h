#pragma once
// Our drawing of the ladder symbols, in place of a symbol font: one picture per element kind,
// drawn into a 54×62 cell. The grid and the palette buttons use the same painter.

#include "ide/editor/elementos.h"

#include <QPixmap>
#include <QPoint>
#include <QSize>

class QPainter;

namespace korvel::editor::qt {

// Draws the kind's symbol into the cell whose top-left corner is `origem` (nothing for empty and AIN).
void desenha_glifo(QPainter& p, QPoint origem, TTipoElemento tipo);

// The vertical link's black bar, from the right edge of the cell at `origem` down 84 pixels.
void desenha_ligacao_vertical(QPainter& p, QPoint origem);

// A button picture of the kind's symbol (or of the vertical link when `ligacao` is set), scaled to
// `tamanho` keeping its proportions.
QPixmap imagem_glifo(TTipoElemento tipo, QSize tamanho);
QPixmap imagem_ligacao_vertical(QSize tamanho);

} // namespace korvel::editor::qt
