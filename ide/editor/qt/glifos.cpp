#include "ide/editor/qt/glifos.h"

#include "ide/editor/qt/fontes.h"
#include "ide/editor/qt/geometria.h"

#include <QPainter>
#include <QPainterPath>

namespace korvel::editor::qt {
namespace {

const QColor cor_traco(Qt::black);
const QColor cor_titulo_bloco(0, 0, 128);

void fio(QPainter& p, QPoint o, int x0, int x1) {
    p.fillRect(o.x() + x0, o.y() + y_fio, x1 - x0, 2, cor_traco);
}

void contato(QPainter& p, QPoint o, bool fechado) {
    fio(p, o, 0, 20);
    fio(p, o, 37, largura_celula);
    p.fillRect(o.x() + 19, o.y() + 22, 2, 26, cor_traco);
    p.fillRect(o.x() + 35, o.y() + 22, 2, 26, cor_traco);
    if (fechado) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(cor_traco, 1.6));
        p.drawLine(QPointF(o.x() + 15.5, o.y() + 49.5), QPointF(o.x() + 40.5, o.y() + 20.5));
        p.restore();
    }
}

// Round coil centred a little above the wire so that the round marker sits inside it and the
// letter of a set or reset coil below the marker.
void bobina(QPainter& p, QPoint o, const char* letra) {
    fio(p, o, 0, 24);
    fio(p, o, 47, largura_celula);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(cor_traco, 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(o.x() + 35.5, o.y() + 31.5), 11.5, 11.5);
    if (letra) {
        p.setFont(fonte_celula(11, true));
        p.drawText(QRect(o.x() + 24, o.y() + 29, 23, 13), Qt::AlignCenter, QString::fromLatin1(letra));
    }
    p.restore();
}

// A block: a box with its wire in and out; blocks whose labels start high carry their name in a
// band at the top, the others show their operand above the box.
void bloco(QPainter& p, QPoint o, const char* nome) {
    const bool alto = nome != nullptr;
    const QRect caixa = alto ? QRect(o.x() + 3, o.y() + 2, 47, 58) : QRect(o.x() + 3, o.y() + 20, 47, 40);
    fio(p, o, 0, 4);
    fio(p, o, 50, largura_celula);
    p.save();
    p.setPen(QPen(cor_traco, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(caixa);
    if (alto) {
        p.drawLine(caixa.left(), caixa.top() + 12, caixa.right(), caixa.top() + 12);
        p.fillRect(QRect(caixa.left() + 1, caixa.top() + 1, caixa.width() - 1, 11), QColor(232, 238, 250));
        p.setPen(cor_titulo_bloco);
        p.setFont(fonte_celula(9, true));
        p.drawText(QRect(caixa.left(), caixa.top() + 1, caixa.width(), 12), Qt::AlignCenter,
                   QString::fromLatin1(nome));
    }
    p.restore();
}

} // namespace

void desenha_glifo(QPainter& p, QPoint o, TTipoElemento tipo) {
    switch (tipo) {
    case TTipoElemento::vazio:
    case TTipoElemento::AIN:
        return;
    case TTipoElemento::H:
    case TTipoElemento::FMAT: // the math block's output runs as a wire to the right rail
        fio(p, o, 0, largura_celula);
        return;
    case TTipoElemento::NA:
        contato(p, o, false);
        return;
    case TTipoElemento::NF:
        contato(p, o, true);
        return;
    case TTipoElemento::B:
        bobina(p, o, nullptr);
        return;
    case TTipoElemento::S:
        bobina(p, o, "S");
        return;
    case TTipoElemento::RE:
        bobina(p, o, "R");
        return;
    case TTipoElemento::TON:
    case TTipoElemento::CNT:
    case TTipoElemento::RBL:
        bloco(p, o, nullptr);
        return;
    case TTipoElemento::MENU:
        bloco(p, o, "MENU");
        return;
    case TTipoElemento::COMP:
        bloco(p, o, "COMP");
        return;
    case TTipoElemento::MAT:
    case TTipoElemento::FMATU:
        bloco(p, o, "MAT");
        return;
    case TTipoElemento::MOV:
        bloco(p, o, "MOV");
        return;
    case TTipoElemento::MOVI:
        bloco(p, o, "MOVI");
        return;
    }
}

void desenha_ligacao_vertical(QPainter& p, QPoint o) {
    p.fillRect(o.x() + 52, o.y() + 34, 3, 84, cor_traco);
}

namespace {

QPixmap escala(const QImage& celula, QSize tamanho) {
    return QPixmap::fromImage(celula.scaled(tamanho, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

QImage celula_vazia() {
    QImage img(largura_celula, altura_celula, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

} // namespace

QPixmap imagem_glifo(TTipoElemento tipo, QSize tamanho) {
    QImage img = celula_vazia();
    QPainter p(&img);
    desenha_glifo(p, QPoint(0, 0), tipo);
    p.end();
    return escala(img, tamanho);
}

QPixmap imagem_ligacao_vertical(QSize tamanho) {
    // Two rows joined by a link: a wire into the bar above, one out of it below.
    QImage img = celula_vazia();
    QPainter p(&img);
    p.fillRect(0, 14, 29, 2, cor_traco);
    p.fillRect(26, 14, 3, 36, cor_traco);
    p.fillRect(26, 48, 28, 2, cor_traco);
    p.end();
    return escala(img, tamanho);
}

} // namespace korvel::editor::qt
