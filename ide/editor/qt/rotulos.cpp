/*
 * Makes named, fixed-position labels and recolours widget text.
 */
#include "ide/editor/qt/rotulos.h"

#include <QPalette>

namespace korvel::editor::qt {

// The name is the design name tests look up; adjustSize runs after setFont so the size fits this
// font.
QLabel* novo_rotulo(QWidget* pai, const char* nome, int x, int y, const QString& texto, const QFont& fonte) {
    auto* l = new QLabel(texto, pai);
    l->setObjectName(QString::fromLatin1(nome));
    l->setFont(fonte);
    l->move(x, y);
    l->adjustSize();
    return l;
}

// Only WindowText changes in the copied palette; the widget's other colours stay.
void cor_texto(QWidget* w, const QColor& cor) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, cor);
    w->setPalette(p);
}

} // namespace korvel::editor::qt
