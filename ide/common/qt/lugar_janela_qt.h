#pragma once
// A window with a place of its own kept inside its screen's available area (lugar_na_area): at once,
// and again right after every showing, once its frame is known (the screen may have changed too).

class QWidget;

namespace korvel {

void mantem_na_tela(QWidget& janela);

} // namespace korvel
