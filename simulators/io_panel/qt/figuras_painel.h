#pragma once
// The panel's pictures, drawn in code: the program carries them and reads no file.

#include <QImage>
#include <QPixmap>

namespace korvel::simuladores::io_panel::qt {

QPixmap figura_placa(QSize tamanho);
QPixmap figura_lampada(QSize tamanho, bool acesa);
QPixmap figura_rele(QSize tamanho);
QPixmap figura_chave(QSize tamanho, bool pressionada);
// The knob's source picture: a dial with its pointer drawn so that at the angle of raw 0 it points
// down-left and at raw 1000 down-right.
QImage figura_botao(int lado);

} // namespace korvel::simuladores::io_panel::qt
