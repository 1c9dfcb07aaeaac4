// The window the user works in stays in front after one of its boxes or file dialogs closes.

#include "ide/editor/qt/dialogos_qt.h"
#include "ide/hmi/qt/form7.h"
#include "ide/link/qt/dialogo_modelo.h"
#include "ide/shell/partida.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

using korvel::Mensagem;
using korvel::TipoCaixa;
using korvel::editor::qt::DialogosQt;
using korvel::shell::Partida;

namespace {

// Closes the next modal box or file dialog as soon as it is up, as a user's click would, and notes
// the window it belongs to.
void fecha_a_caixa_quando_abrir(QPointer<QWidget>& dono) {
    auto* t = new QTimer;
    t->setInterval(10);
    QObject::connect(t, &QTimer::timeout, t, [t, &dono] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // A file dialog that the platform draws itself has no widget on screen.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!d) d = qobject_cast<QFileDialog*>(w);
        if (!d) return;
        dono = d->parentWidget() ? d->parentWidget()->window() : nullptr;
        d->reject();
        t->deleteLater();
    });
    t->start();
}

} // namespace

class TesteJanelaAtiva : public QObject {
    Q_OBJECT
private slots:
    void theWindowInUseStaysActiveAfterItsBoxCloses_data() {
        QTest::addColumn<int>("janela");   // 1 main window, 5 model dialog, 7 HMI designer
        QTest::addColumn<bool>("arquivo"); // a file dialog instead of a message box
        QTest::newRow("janela principal, caixa") << 1 << false;
        QTest::newRow("modelo, caixa") << 5 << false;
        QTest::newRow("IHM, caixa") << 7 << false;
        QTest::newRow("IHM, Salvar Como") << 7 << true;
    }
    void theWindowInUseStaysActiveAfterItsBoxCloses() {
        QFETCH(int, janela);
        QFETCH(bool, arquivo);
        QTemporaryDir pasta;
        DialogosQt dialogos;
        Partida partida(dialogos, pasta.path().toStdString(), {}, 1);
        dialogos.define_pai(&partida.form1());
        partida.inicia();
        for (int i = 0; i < Partida::ticks_para_montar; ++i)
            partida.Timer7Timer();
        QVERIFY(QTest::qWaitForWindowActive(&partida.form1()));

        QWidget* alvo = &partida.form1();
        if (janela == 5) {
            partida.form5().mostra_na_frente();
            alvo = &partida.form5();
        } else if (janela == 7) {
            partida.form7().mostra_na_frente();
            alvo = &partida.form7();
        }
        QVERIFY(QTest::qWaitForWindowActive(alvo));

        QPointer<QWidget> dono;
        fecha_a_caixa_quando_abrir(dono);
        if (arquivo)
            QCOMPARE(dialogos.arquivo_salvar(pasta.path().toStdString(), "mmi", "mmi"), std::nullopt);
        else
            dialogos.mostra(Mensagem{"Porta Comunicação Desconectada", "ERRO !!!", TipoCaixa::titulada});
        // The box stood over the window in use, which has the keyboard again once it is gone.
        QCOMPARE(dono.data(), alvo);
        QTRY_COMPARE(QApplication::activeWindow(), alvo);
        QVERIFY(alvo->isVisible());
    }
};

QTEST_MAIN(TesteJanelaAtiva)
#include "test_janela_ativa.moc"
