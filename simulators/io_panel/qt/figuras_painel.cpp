/*
 * Draws the panel's pictures with QPainter at the size the caller asks for. Each function fills a
 * fresh pixmap with a background color and draws on it. Nothing is cached, so callers keep what
 * they get. The knob picture is an RGB32 QImage instead, because the window copies its pixels and
 * rotates them by the knob's angle for each redraw.
 */
#include "simulators/io_panel/qt/figuras_painel.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace korvel::simuladores::io_panel::qt {

namespace {

// Every picture starts from one of these: a pixmap of size t filled with fundo.
QPixmap novo(QSize t, QColor fundo) {
    QPixmap p(t);
    p.fill(fundo);
    return p;
}

} // namespace

QPixmap figura_placa(QSize t) {
    QPixmap pm = novo(t, QColor(20, 96, 60));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(200, 170, 60), 2));
    p.setBrush(Qt::NoBrush);
    // The frame is inset 3 pixels so the 2-pixel pen stays inside the pixmap.
    p.drawRect(QRectF(3, 3, t.width() - 6, t.height() - 6));
    // Copper tracks and the controller chip.
    p.setPen(QPen(QColor(190, 150, 70), 1.5));
    // Vertical tracks run every 22 pixels, kept 20 pixels from each side, from y 60 down to 40
    // above the bottom.
    for (int x = 20; x < t.width() - 20; x += 22)
        p.drawLine(x, 60, x, t.height() - 40);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 30, 34));
    // The chip is placed by fractions of the size. For the 329x281 board it starts at about (98.7,
    // 106.8) and measures about 98.7x61.8.
    const QRectF chip(t.width() * 0.3, t.height() * 0.38, t.width() * 0.3, t.height() * 0.22);
    p.drawRect(chip);
    p.setBrush(QColor(170, 170, 170));
    // Ten pins at the top and ten at the bottom. The first sits 4 pixels in from the chip's left
    // edge and the tenth 4 in from its right, spaced (width - 8)/9 apart.
    for (int i = 0; i < 10; ++i) {
        const double x = chip.left() + 4 + i * (chip.width() - 8) / 9.0;
        p.drawRect(QRectF(x - 1.5, chip.top() - 5, 3, 5));
        p.drawRect(QRectF(x - 1.5, chip.bottom(), 3, 5));
    }
    // Terminal blocks for the inputs along the bottom.
    p.setBrush(QColor(40, 110, 200));
    // A strip 14 pixels tall that ends 20 pixels above the bottom edge.
    p.drawRect(QRectF(8, t.height() - 34, t.width() - 16, 14));
    return pm;
}

QPixmap figura_lampada(QSize t, bool acesa) {
    QPixmap pm = novo(t, Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(2, 2, t.width() - 4, t.height() - 4);
    // The gradient runs from the centre out to half the width. Lit it goes pale yellow to red,
    // unlit dark red to darker red.
    QRadialGradient g(r.center(), r.width() / 2);
    g.setColorAt(0, acesa ? QColor(255, 255, 160) : QColor(150, 40, 40));
    g.setColorAt(1, acesa ? QColor(240, 40, 30) : QColor(70, 20, 20));
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(g);
    p.drawEllipse(r);
    return pm;
}

QPixmap figura_rele(QSize t) {
    QPixmap pm = novo(t, QColor(235, 200, 40));
    QPainter p(&pm);
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(0, 0, t.width() - 1, t.height() - 1);
    // A diagonal from the middle of the left edge to near the top right corner.
    p.drawLine(3, t.height() / 2, t.width() - 4, 3);
    return pm;
}

QPixmap figura_chave(QSize t, bool pressionada) {
    QPixmap pm = novo(t, Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(QColor(60, 60, 66));
    p.drawRoundedRect(QRectF(2, 2, t.width() - 4, t.height() - 4), 4, 4);
    // The lever: up when released, down when pressed.
    const double meio = t.height() / 2.0;
    // The lever ends a quarter of the height below the middle when pressed and above it when
    // released. For a 25x89 switch (375x1335 twips) that is y 66.75 or 22.25, from a middle of
    // 44.5.
    const double y = pressionada ? meio + t.height() * 0.25 : meio - t.height() * 0.25;
    p.setPen(QPen(QColor(210, 210, 215), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(t.width() / 2.0, meio), QPointF(t.width() / 2.0, y));
    p.setPen(Qt::NoPen);
    p.setBrush(pressionada ? QColor(60, 200, 80) : QColor(200, 60, 60));
    // The ball's radius is 0.3 of the width, 7.5 pixels for a 25-pixel switch. It is green when
    // pressed and red when released.
    p.drawEllipse(QPointF(t.width() / 2.0, y), t.width() * 0.3, t.width() * 0.3);
    return pm;
}

QImage figura_botao(int lado) {
    QImage img(lado, lado, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The centre is in whole pixels, from integer division.
    const QPointF c(lado / 2, lado / 2);
    const double r = lado / 2.0 - 2;
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(QColor(90, 90, 100));
    p.drawEllipse(c, r, r);
    p.setBrush(QColor(140, 140, 150));
    p.drawEllipse(c, r * 0.7, r * 0.7);
    // Shown at angle a, a source direction s appears at s - a; at 9.2 (raw 0) the pointer shows
    // down-left (3/4 pi, y downwards).
    const double s = 3 * 3.14159265358979 / 4 + 9.2;
    p.setPen(QPen(QColor(250, 220, 60), 3, Qt::SolidLine, Qt::RoundCap));
    // The pointer reaches 85% of the dial's radius.
    p.drawLine(c, c + QPointF(r * 0.85 * std::cos(s), r * 0.85 * std::sin(s)));
    return img;
}

} // namespace korvel::simuladores::io_panel::qt
