#pragma once
// The fonts of the fixed layout, in pixels so that every screen draws the same positions. Each names
// the face the layout was drawn with and a face that is always present here.

#include <QFont>

namespace korvel::editor::qt {

// The windows' default face (8 points at 96 dpi is 11 pixels).
QFont fonte_janela(int pixels = 11, bool negrito = false);
// The row labels' and comment editor's typewriter face.
QFont fonte_rotulo_linha();
// Narrow face for operand and block texts inside a 54-pixel cell.
QFont fonte_celula(int pixels, bool negrito = false);

} // namespace korvel::editor::qt
