#include "ide/common/qt/lugar_janela_qt.h"

#include "ide/common/lugar_janela.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace korvel {

namespace {

void encaixa(QWidget& janela) {
    const QRect f = janela.frameGeometry();
    QScreen* tela = QGuiApplication::screenAt(f.center());
    if (!tela) tela = janela.screen();
    if (!tela) return;
    const QRect a = tela->availableGeometry();
    const Ponto p =
        lugar_na_area({f.x(), f.y(), f.width(), f.height()}, {a.x(), a.y(), a.width(), a.height()});
    if (QPoint(p.x, p.y) != f.topLeft()) janela.move(p.x, p.y);
}

// A move while the window is being shown would place its client area, its frame not known yet: the
// fit waits for the event loop.
class NaTela : public QObject {
public:
    explicit NaTela(QWidget& janela) : QObject(&janela), janela_(janela) { janela.installEventFilter(this); }

    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Show)
            QMetaObject::invokeMethod(
                this, [this] { encaixa(janela_); }, Qt::QueuedConnection);
        return false;
    }

private:
    QWidget& janela_;
};

} // namespace

void mantem_na_tela(QWidget& janela) {
    encaixa(janela);
    new NaTela(janela);
}

} // namespace korvel
