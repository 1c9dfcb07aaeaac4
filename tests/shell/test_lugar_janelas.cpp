// Windows with a place of their own open inside the screen's available area: at their place where it
// fits, moved just enough where it does not. Run once per screen size (the offscreen platform's
// screen is set from a file beside this one).

#include "ide/link/qt/dialogo_modelo.h"
#include "ide/shell/partida.h"
#include "tests/support/dialogos_roteiro.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

using korvel::shell::Partida;

class TesteLugarJanelas : public QObject {
    Q_OBJECT
private slots:
    void windowsOpenInsideTheScreensAvailableArea() {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // The frame's top left corner; the offscreen platform draws a frame of 2 pixels.
        struct Esperado {
            QSize tela;
            QPoint designer, monitor;
        };
        const Esperado tabela[] = {
            {{1280, 1024}, {1280 - 1015, 107}, {41, 131}},
            {{1024, 768}, {1024 - 1015, 107}, {41, 131}},
        };
        const Esperado* e = nullptr;
        for (const Esperado& t : tabela)
            if (t.tela == area.size()) e = &t;
        QVERIFY2(e, "screen size not set for this test");

        QTemporaryDir pasta;
        korvel::teste::DialogosRoteiro dialogos;
        Partida partida(dialogos, pasta.path().toStdString(), {}, 1);
        partida.inicia();
        for (int i = 0; i < Partida::ticks_para_montar; ++i)
            partida.Timer7Timer();
        // A model with a menu, so that "IHM" opens the designer.
        partida.form1().acao(QStringLiteral("conf_hardware"))->trigger();
        auto* lista = partida.form5().findChild<QComboBox*>(QStringLiteral("ComboBox1"));
        lista->setCurrentIndex(20);
        emit lista->activated(20);
        partida.form1().botao(QStringLiteral("SpeedButton31"))->click();
        partida.form4().mostra_na_frente();
        QTRY_VERIFY(partida.form7().isVisible() && partida.form4().isVisible());
        QTRY_COMPARE(partida.form7().frameGeometry().topLeft(), e->designer);
        QTRY_COMPARE(partida.form4().frameGeometry().topLeft(), e->monitor);
        for (QWidget* w : partida.ordem_criacao())
            if (w->isVisible()) QVERIFY2(area.contains(w->frameGeometry()), qPrintable(w->objectName()));

        // Shown again after the user moved it partly off the screen, it comes back just inside.
        partida.form4().hide();
        partida.form4().move(area.right() - 100, -50);
        partida.form4().mostra_na_frente();
        QTRY_COMPARE(partida.form4().frameGeometry().topLeft(),
                     QPoint(area.right() + 1 - partida.form4().frameGeometry().width(), 0));
    }
};

QTEST_MAIN(TesteLugarJanelas)
#include "test_lugar_janelas.moc"
