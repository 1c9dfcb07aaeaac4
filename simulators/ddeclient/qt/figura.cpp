/*
 * Paints its pixmap either at its own size from the top-left corner or stretched over its whole
 * rect, and turns left-button presses and releases into the pressionado and solto signals; define
 * stores a new pixmap and schedules a repaint.
 */
#include "simulators/ddeclient/qt/figura.h"

#include <QMouseEvent>
#include <QPainter>

namespace korvel::simuladores::qt {

Figura::Figura(const QString& nome, QRect geometria, QWidget* pai, Ajuste ajuste)
    : QWidget(pai), ajuste_(ajuste) {
    setObjectName(nome);
    setGeometry(geometria);
}

void Figura::define(const QPixmap& p) {
    pixmap_ = p;
    update();
}

void Figura::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (ajuste_ == Ajuste::estica)
        p.drawPixmap(rect(), pixmap_);
    else
        p.drawPixmap(0, 0, pixmap_);
}

void Figura::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) emit pressionado();
}

void Figura::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) emit solto();
}

} // namespace korvel::simuladores::qt
