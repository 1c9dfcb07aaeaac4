// The window the user works in stays in front after one of its boxes or file dialogs closes.

#include "ide/editor/qt/dialogos_qt.h"
#include "ide/editor/qt/nomes_form1.h"
#include "ide/hmi/qt/form7.h"
#include "ide/link/qt/dialogo_modelo.h"
#include "ide/shell/partida.h"
#include "ide/shell/ponte_partida.h"
#include "tests/shell/usuario.h"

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
using korvel::teste::Usuario;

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

// The whole environment started in a scratch folder, its grid built and its main window shown.
// Notes the order in which windows come to the front: shown, or raised.
struct Empilhamento : QObject {
    std::vector<QWidget*> ordem;
    explicit Empilhamento(std::initializer_list<QWidget*> janelas) {
        for (QWidget* w : janelas)
            w->installEventFilter(this);
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show || e->type() == QEvent::ZOrderChange)
            ordem.push_back(static_cast<QWidget*>(o));
        return false;
    }
    QWidget* na_frente() const { return ordem.empty() ? nullptr : ordem.back(); }
};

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

    // A refused ".LD" keeps "STATUS - Abrindo Arquivo" open until the user closes it. The box that
    // says why gives the main window the keyboard back; the status window, the main window's own tool
    // window, stays in front of it, and not in front of other programs.
    void theStatusWindowKeptAfterARefusedOpenStaysInFrontOfTheMainWindow() {
        Ambiente a;
        auto& [pasta, dialogos, partida] = a;
        QVERIFY(QTest::qWaitForWindowActive(&partida.form1()));
        const QString nome = pasta.filePath(QStringLiteral("curto.LD"));
        QFile f(nome);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("abc");
        f.close();

        QWidget& status = partida.form3();
        Empilhamento pilha{&partida.form1(), &status};
        Usuario usuario(nome);
        partida.form1().acao(QLatin1String(korvel::editor::qt::nomes_form1::abrir))->trigger();
        QCOMPARE(usuario.donos_caixas.size(), std::size_t(1));
        QCOMPARE(usuario.donos_caixas[0].data(), &partida.form1());
        QTRY_COMPARE(QApplication::activeWindow(), &partida.form1());
        QVERIFY(status.isVisible());
        QCOMPARE(status.windowTitle(), QStringLiteral("STATUS - Abrindo Arquivo"));
        QCOMPARE(pilha.na_frente(), &status);
        QCOMPARE(status.windowType(), Qt::Tool);
        QCOMPARE(status.windowHandle()->transientParent(), partida.form1().windowHandle());
        QVERIFY(!status.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }

    // A second Korvel1 finds the bridge's service held by the first and says so while its splash,
    // which stays on top, is up. The splash steps aside while the box is open, so the box is seen and
    // has the keyboard; it comes back after, and start-up goes on.
    void aBoxShownDuringStartUpIsNotCoveredByTheSplash() {
        QTemporaryDir pasta_ponte;
        korvel::ponte::OpcoesServidor opcoes;
        opcoes.pasta = pasta_ponte.path().toStdString();
        korvel::shell::EstadoPrograma primeiro;
        korvel::simulation::qt::PonteDde ponte_primeiro(primeiro.tabelas, primeiro.monitor, opcoes);
        QVERIFY(!ponte_primeiro.inicia());

        QTemporaryDir pasta;
        DialogosQt dialogos;
        korvel::shell::PontePartida ponte(dialogos, opcoes);
        korvel::shell::PassosPartida passos;
        ponte.liga(passos);
        Partida partida(dialogos, pasta.path().toStdString(), std::move(passos), 50);
        dialogos.define_pai(&partida.form1());
        Usuario usuario;
        bool splash_visivel = true;
        usuario.ao_ver_caixa = [&](QMessageBox& caixa) {
            splash_visivel = partida.form10().isVisible();
            QTRY_COMPARE(QApplication::activeWindow(), &caixa);
        };
        partida.inicia();
        QTRY_COMPARE(usuario.textos_caixas.size(), 1);
        QVERIFY2(usuario.textos_caixas[0].endsWith(
                     QStringLiteral("Este Korvel1 continua sem a ligação com os simuladores.")),
                 qPrintable(usuario.textos_caixas[0]));
        QVERIFY(!splash_visivel);
        QCOMPARE(usuario.donos_caixas[0].data(), &partida.form1());
        QVERIFY(partida.form10().isVisible());
        QTRY_VERIFY(partida.form1().Frame21()->montada());
        QVERIFY(!partida.form10().isVisible());
        QTRY_COMPARE(QApplication::activeWindow(), &partida.form1());
    }

    // Start-up ends while a box is open: the splash, stepped aside for the box, stays gone after it.
    void theSplashStaysGoneWhenStartUpEndsUnderABox() {
        QTemporaryDir pasta;
        DialogosQt dialogos;
        Partida partida(dialogos, pasta.path().toStdString(), {}, 60'000);
        dialogos.define_pai(&partida.form1());
        partida.inicia();
        partida.Timer7Timer();
        partida.Timer7Timer();
        QVERIFY(partida.form10().isVisible());
        Usuario usuario;
        bool splash_visivel = true;
        usuario.ao_ver_caixa = [&](QMessageBox&) {
            splash_visivel = partida.form10().isVisible();
            partida.Timer7Timer();
        };
        dialogos.mostra(Mensagem{"Porta Comunicação Desconectada", "ERRO !!!", TipoCaixa::titulada});
        QVERIFY(!splash_visivel);
        QVERIFY(partida.form1().Frame21()->montada());
        QTest::qWait(20);
        QVERIFY(!partida.form10().isVisible());
        QTRY_COMPARE(QApplication::activeWindow(), &partida.form1());
    }
};

QTEST_MAIN(TesteJanelaAtiva)
#include "test_janela_ativa.moc"
