// The window the user works in stays in front after one of its boxes or file dialogs closes.

#include "ide/editor/qt/dialogos_qt.h"
#include "ide/hmi/qt/form7.h"
#include "ide/link/qt/dialogo_modelo.h"
#include "ide/shell/partida.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

#include <sys/stat.h>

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

// Plays the user through an action: types `nome` into its file dialog, if one comes, and accepts
// it, then presses OK on every box that follows. Notes the window each stood over.
struct Usuario {
    QString nome;
    QPointer<QWidget> dono_dialogo;
    std::vector<QPointer<QWidget>> donos_caixas;
    QStringList textos_caixas;
    QTimer relogio;

    explicit Usuario(QString n = {}) : nome(std::move(n)) {
        relogio.setInterval(10);
        QObject::connect(&relogio, &QTimer::timeout, &relogio, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            const auto dono = [](QWidget* d) {
                return d->parentWidget() ? d->parentWidget()->window() : nullptr;
            };
            if (auto* d = qobject_cast<QFileDialog*>(modal)) {
                dono_dialogo = dono(d);
                d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(nome);
                QMetaObject::invokeMethod(d, "accept");
            } else if (auto* c = qobject_cast<QMessageBox*>(modal)) {
                donos_caixas.emplace_back(dono(c));
                textos_caixas << c->text();
                c->button(QMessageBox::Ok)->click();
            }
        });
        relogio.start();
    }
};

// The whole environment started in a scratch folder, its grid built and its main window shown.
struct Ambiente {
    QTemporaryDir pasta;
    DialogosQt dialogos;
    Partida partida{dialogos, pasta.path().toStdString(), {}, 1};

    Ambiente() {
        dialogos.define_pai(&partida.form1());
        partida.inicia();
        for (int i = 0; i < Partida::ticks_para_montar; ++i)
            partida.Timer7Timer();
    }
};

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
        Ambiente a;
        auto& [pasta, dialogos, partida] = a;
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

    // Right after a file dialog no window is active: the box that follows must still stand over the
    // window whose menu started it, not over the main window.
    void aBoxAfterAFileDialogStandsOverTheWindowThatOpenedIt_data() {
        QTest::addColumn<int>("janela");  // 7 HMI designer, 8 communication sheet
        QTest::addColumn<bool>("salvar"); // "Salvar Como..." that fails, or "Abrir..." of a refused file
        QTest::newRow("IHM, Salvar Como") << 7 << true;
        QTest::newRow("IHM, Abrir") << 7 << false;
        QTest::newRow("planilha, Salvar Como") << 8 << true;
        QTest::newRow("planilha, Abrir") << 8 << false;
    }
    void aBoxAfterAFileDialogStandsOverTheWindowThatOpenedIt() {
        QFETCH(int, janela);
        QFETCH(bool, salvar);
        Ambiente a;
        auto& [pasta, dialogos, partida] = a;
        QVERIFY(QTest::qWaitForWindowActive(&partida.form1()));

        QWidget* alvo = janela == 7 ? static_cast<QWidget*>(&partida.form7()) : &partida.form8();
        const QString extensao = janela == 7 ? QStringLiteral("mmi") : QStringLiteral("pcs");
        QString nome;
        if (salvar) {
            // Its folder is a file: the save fails.
            QFile f(pasta.filePath(QStringLiteral("arquivo")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            nome = f.fileName() + "/nome." + extensao;
        } else if (janela == 7) {
            // No plain file: the reader refuses it.
            nome = pasta.filePath(QStringLiteral("fila.mmi"));
            QCOMPARE(::mkfifo(QFile::encodeName(nome).constData(), 0600), 0);
        } else {
            nome = pasta.filePath(QStringLiteral("texto.pcs"));
            QFile f(nome);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("não é planilha\n");
        }
        if (janela == 7)
            partida.form7().mostra_na_frente();
        else
            partida.form8().mostra_na_frente();
        QVERIFY(QTest::qWaitForWindowActive(alvo));

        Usuario usuario(nome);
        alvo->findChild<QAction*>(salvar ? QStringLiteral("FileSaveAs1") : QStringLiteral("FileOpen1"))
            ->trigger();
        QCOMPARE(usuario.dono_dialogo.data(), alvo);
        QCOMPARE(usuario.donos_caixas.size(), std::size_t(1));
        QCOMPARE(usuario.donos_caixas[0].data(), alvo);
        QTRY_COMPARE(QApplication::activeWindow(), alvo);

        // That action is over: the next box, from the main window, stands over the main window.
        partida.form1().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&partida.form1()));
        dialogos.mostra(Mensagem{"Programa Compilado", "", TipoCaixa::titulada});
        QCOMPARE(usuario.donos_caixas.size(), std::size_t(2));
        QCOMPARE(usuario.donos_caixas[1].data(), &partida.form1());
    }

    // A box right after another finds no window active either: "x" typed into a memory field is
    // refused twice (the text, then the emptied field), both times over the memory monitor.
    void aSecondBoxInARowStandsOverTheSameWindow() {
        Ambiente a;
        auto& [pasta, dialogos, partida] = a;
        QVERIFY(QTest::qWaitForWindowActive(&partida.form1()));
        QWidget* monitor = &partida.form4();
        partida.form4().mostra_na_frente();
        monitor->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(monitor));

        Usuario usuario;
        QTest::keyClicks(monitor->findChild<QLineEdit*>(QStringLiteral("Mint7")), QStringLiteral("x"));
        QCOMPARE(usuario.textos_caixas,
                 QStringList(2, QStringLiteral("Valor digitado não é um inteiro Válido!!!")));
        for (const auto& dono : usuario.donos_caixas)
            QCOMPARE(dono.data(), monitor);
        QTRY_COMPARE(QApplication::activeWindow(), monitor);
    }
};

QTEST_MAIN(TesteJanelaAtiva)
#include "test_janela_ativa.moc"
