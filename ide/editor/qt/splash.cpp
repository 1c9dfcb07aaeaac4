#include "ide/editor/qt/splash.h"

#include "ide/editor/qt/geometria.h"
#include "ide/editor/qt/glifos.h"
#include "ide/editor/qt/rotulos.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QStringList>

namespace korvel::editor::qt {
namespace {

QFont fonte_splash() {
    QFont f;
    f.setFamilies({QStringLiteral("Calibri"), QStringLiteral("DejaVu Sans")});
    f.setPixelSize(51);
    return f;
}

// The splash picture: one rung drawn with the grid's own symbols.
QPixmap figura_splash(QSize tamanho) {
    QImage rung(largura_celula * 7, altura_celula, QImage::Format_ARGB32_Premultiplied);
    rung.fill(Qt::white);
    QPainter p(&rung);
    const TTipoElemento tipos[] = {TTipoElemento::NA, TTipoElemento::NF, TTipoElemento::H, TTipoElemento::NA,
                                   TTipoElemento::H,  TTipoElemento::H,  TTipoElemento::B};
    for (int c = 0; c < 7; ++c)
        desenha_glifo(p, QPoint(largura_celula * c, 0), tipos[c]);
    p.fillRect(0, 0, 2, altura_celula, Qt::black);
    p.fillRect(rung.width() - 2, 0, 2, altura_celula, Qt::black);
    p.end();
    return QPixmap::fromImage(rung.scaled(tamanho, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

} // namespace

// A window manager keeps a plain window below the main one, which start-up shows first; the splash
// must stay on top for its three seconds.
TForm10::TForm10(QWidget* pai)
    : QWidget(pai, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("Form10"));
    setFixedSize(807, 573);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    QFont fonte = fonte_splash();
    const struct {
        const char* nome;
        int x, y;
        QString texto;
    } textos[] = {
        {"Label1", 72, 64, QStringLiteral("ESTAMOS PREPARANDO TUDO")},
        {
            "Label4",
            72,
            128,
            QStringLiteral("ABRINDO EDITOR Korvel1 ....."),
        },
        {"Label2", 48, 392, QStringLiteral("Mais informações visite o site:")},
        {"Label3", 48, 456, QStringLiteral("www.korvel1.com.br")},
    };
    // A font standing in for the narrow one asked for may be wider: the texts get smaller rather
    // than cut at the window's edge.
    const auto cabem = [&] {
        const QFontMetrics m(fonte);
        for (const auto& t : textos)
            if (t.x + m.horizontalAdvance(t.texto) > width() - 8) return false;
        return true;
    };
    while (!cabem() && fonte.pixelSize() > 12)
        fonte.setPixelSize(fonte.pixelSize() - 1);
    for (const auto& t : textos)
        novo_rotulo(this, t.nome, t.x, t.y, t.texto, fonte);
    auto* imagem = new QLabel(this);
    imagem->setObjectName(QStringLiteral("Image1"));
    imagem->setGeometry(32, 192, 737, 177);
    imagem->setPixmap(figura_splash(imagem->size()));
}

void TForm10::setVisible(bool visivel) {
    afastada_ = false;
    QWidget::setVisible(visivel);
}

// Every other window is blocked while a modal one is open, and unblocked when the last one closes.
bool TForm10::event(QEvent* e) {
    if (e->type() == QEvent::WindowBlocked && isVisible()) {
        QWidget::setVisible(false);
        afastada_ = true;
    } else if (e->type() == QEvent::WindowUnblocked && afastada_) {
        afastada_ = false;
        QWidget::setVisible(true);
        raise();
    }
    return QWidget::event(e);
}

} // namespace korvel::editor::qt
