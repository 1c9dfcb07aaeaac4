// io_panel's window against a real server in a private socket folder: mouse events through the
// window, pokes at the server, output texts on the lamps, the model options and the knobs.

#include "ponte/qt/servidor.h"
#include "simulators/ddeclient/qt/simulador.h"
#include "simulators/io_panel/qt/janela_painel.h"
#include "simulators/io_panel/qt/nomes_form1.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyleOptionGroupBox>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace korvel;
using namespace korvel::simuladores;
using korvel::simuladores::io_panel::qt::JanelaPainel;
namespace n = korvel::simuladores::io_panel::qt::nomes_form1;

namespace {

// Test fixture: a server named Korvel1 in a private temporary folder, a Simulador that links to it
// through that folder, and the panel window built on that simulator and shown. Members are
// destroyed in reverse order, so janela goes before sim and the folder is removed only after the
// server.
struct Bancada {
    QTemporaryDir pasta;
    std::unique_ptr<ponte::Servidor> servidor;
    std::vector<std::pair<std::string, std::string>> pokes;
    std::unique_ptr<qt::Simulador> sim;
    std::unique_ptr<JanelaPainel> janela;

    Bancada() {
        ponte::OpcoesServidor o;
        o.pasta = pasta.path().toStdString();
        servidor = std::make_unique<ponte::Servidor>("Korvel1", "Editor LADDER >>> KORVEL1", o);
        // enviadde is the item whose text the tests set with define_texto, playing the output text
        // the panel reads.
        servidor->cria_item("enviadde");
        // Creates I1..I100 and M1..M100, each starting at "0" and recording its pokes into the
        // fixture. All of them exist before inicia is called.
        for (const char* l : {"I", "M"})
            for (int n = 1; n <= 100; ++n)
                servidor->cria_item(
                    l + std::to_string(n), "0",
                    [this](const std::string& i, const std::string& t) { pokes.emplace_back(i, t); });
        // The run stops at once when inicia returns true, since no test can go on without the
        // server.
        if (servidor->inicia()) qFatal("servidor não iniciou");
        // The simulator is built only after the server is up and uses the same folder. The first
        // test expects it to be linked right after construction.
        sim = std::make_unique<qt::Simulador>(o.pasta);
        janela = std::make_unique<JanelaPainel>(*sim);
        janela->show();
    }
    QWidget* controle(const char* nome) const { return janela->findChild<QWidget*>(QLatin1String(nome)); }
    // Mouse events through the window, as the platform sends them: a double-click arrives as press,
    // release, double-click, release.
    void mouse(QTest::MouseAction a, const char* nome, Qt::MouseButton b = Qt::LeftButton) {
        QWidget* w = controle(nome);
        // The event goes to the window handle at the control's centre, mapped into window
        // coordinates. Qt then routes it by hit-testing, as for a real pointer, instead of handing
        // it to the widget directly.
        QTest::mouseEvent(a, janela->windowHandle(), b, {}, w->mapTo(janela.get(), w->rect().center()));
    }
    // figura is a dynamic property naming the picture the control shows; tests compare it with the
    // names in nomes_form1.
    QString figura(const char* nome) const { return controle(nome)->property("figura").toString(); }
    // isVisibleTo the window, so the answer depends only on the control and its parents up to the
    // window.
    bool visivel(const char* nome) const { return controle(nome)->isVisibleTo(janela.get()); }
    std::vector<std::string> pokes_de(const std::string& item) const {
        std::vector<std::string> r;
        for (const auto& [i, t] : pokes)
            if (i == item) r.push_back(t);
        return r;
    }
};

using V = std::vector<std::string>;

} // namespace

class TesteIoPanel : public QObject {
    Q_OBJECT
private slots:
    // Construction alone must leave the window linked and titled, with modelos[0] checked and the
    // model mark inside the board. I7 must show, the knobs must be hidden, and no poke may be
    // sent.
    void firstShowingLinksAndSelectsRv11() {
        Bancada b;
        QCOMPARE(b.sim->estado(), EstadoLigacao::ligado);
        QCOMPARE(b.janela->windowTitle(), QStringLiteral("Simulador KT-RV1"));
        QVERIFY(b.janela->findChild<QRadioButton*>(n::modelos[0])->isChecked());
        QVERIFY(b.visivel(n::marca_modelo));
        QCOMPARE(b.controle(n::marca_modelo)->parentWidget(), b.controle(n::placa));
        // 2430 is topo_marca for RV11 in the panel model test; divided by 15 it gives the expected
        // y of 162.
        QCOMPARE(b.controle(n::marca_modelo)->y(), 2430 / 15);
        QVERIFY(b.visivel(n::chaves_soltas[6]));
        QVERIFY(!b.visivel(n::botoes_analogicos[0]));
        QVERIFY(b.pokes.empty());
    }

    // A press pokes "1" and shows the pressed picture with caption "1". The release pokes "0" and
    // brings back the loose picture.
    void pressAndReleaseHoldTheSwitchOnlyWhileHeld() {
        Bancada b;
        QWidget* i3 = b.controle(n::chaves_soltas[2]);
        b.mouse(QTest::MousePress, n::chaves_soltas[2]);
        QCOMPARE(b.figura(n::chaves_soltas[2]), QLatin1String(n::chaves_pressionadas[2]));
        QCOMPARE(b.janela->findChild<QLabel*>("I3")->text(), QStringLiteral("1"));
        b.mouse(QTest::MouseRelease, n::chaves_soltas[2]);
        QCOMPARE(b.figura(n::chaves_soltas[2]), QLatin1String(n::chaves_soltas[2]));
        QCOMPARE(b.pokes_de("I3"), (V{"1", "0"}));
        // The same widget takes every event: the switch never hides under the pointer.
        QVERIFY(i3->isVisible());
    }

    // The sequence press, release, double-click, release gives pokes 1, 0, 1 and latches I1. A
    // later single click frees it with a fourth poke, "0".
    void doubleClickLatchesAndAClickFrees() {
        Bancada b;
        b.mouse(QTest::MouseDClick, n::chaves_soltas[0]);
        b.mouse(QTest::MouseRelease, n::chaves_soltas[0]);
        QCOMPARE(b.pokes_de("I1"), (V{"1", "0", "1"}));
        QCOMPARE(b.figura(n::chaves_soltas[0]), QLatin1String(n::chaves_pressionadas[0]));
        // The server's own text for I1 follows the last poke.
        QCOMPARE(*b.servidor->texto("I1"), std::string("1"));
        // A latched switch keeps its picture across models.
        b.janela->findChild<QRadioButton*>(n::modelos[2])->click();
        b.janela->findChild<QRadioButton*>(n::modelos[0])->click();
        QCOMPARE(b.figura(n::chaves_soltas[0]), QLatin1String(n::chaves_pressionadas[0]));
        // On a latched switch the click's press pokes nothing, and its release frees the switch.
        b.mouse(QTest::MouseClick, n::chaves_soltas[0], Qt::LeftButton);
        QCOMPARE(b.pokes_de("I1"), (V{"1", "0", "1", "0"}));
        QCOMPARE(b.figura(n::chaves_soltas[0]), QLatin1String(n::chaves_soltas[0]));
    }

    // A held switch is let go in two ways without a release on it: the window losing activation,
    // or a release delivered to another control.
    void deactivationOrAReleaseElsewhereLetsAHeldSwitchGo() {
        Bancada b;
        b.mouse(QTest::MousePress, n::chaves_soltas[1]);
        QEvent desativa(QEvent::WindowDeactivate);
        // Deactivation alone pokes "0" for I2 at once.
        QApplication::sendEvent(b.janela.get(), &desativa);
        QCOMPARE(b.pokes_de("I2"), (V{"1", "0"}));
        b.mouse(QTest::MouseRelease, n::chaves_soltas[1]);
        // The mouse grab went elsewhere: the release reaches another control.
        b.mouse(QTest::MousePress, n::chaves_soltas[3]);
        // This release is sent straight to the board, bypassing the window's routing.
        QMouseEvent solta(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                          Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(b.controle(n::placa), &solta);
        b.mouse(QTest::MouseRelease, n::chaves_soltas[3]);
        // Exactly one "0" for I4: whichever release frees the switch, the other sends nothing.
        QCOMPARE(b.pokes_de("I4"), (V{"1", "0"}));
    }

    // Characters at zero-based index 1, 3, 5 and 7 carry Q1..Q4, so "01000001" lights Q1 and Q4
    // and leaves Q2 unlit.
    void lampsAndRelaysFollowTheOutputText() {
        Bancada b;
        b.servidor->define_texto("enviadde", "01000001");
        // The text reaches the panel through the server asynchronously, so the check polls for up
        // to five seconds.
        QTRY_VERIFY_WITH_TIMEOUT(b.visivel(n::lampadas_acesas[0]), 5000);
        QVERIFY(b.visivel(n::reles[0]));
        QVERIFY(b.visivel(n::lampadas_acesas[3]));
        QVERIFY(!b.visivel(n::lampadas_acesas[1]));
        QVERIFY(b.visivel(n::lampadas_apagadas[0])); // the unlit picture stays under the lit one
        // modelos[1] shows Q5 and Q6. In "000000000100", Q5 is at index 9 ('1') and Q6 at index 11
        // ('0'), while Q1 at index 1 is '0'.
        b.janela->findChild<QRadioButton*>(n::modelos[1])->click();
        b.servidor->define_texto("enviadde", "000000000100");
        QTRY_VERIFY_WITH_TIMEOUT(b.visivel(n::lampadas_acesas[4]), 5000);
        QVERIFY(!b.visivel(n::lampadas_acesas[0]));
        QVERIFY(b.visivel(n::lampadas_apagadas[5]));
        QVERIFY(!b.visivel(n::lampadas_apagadas[4]));
    }

    // The analog frame's title reads whole: no wire is drawn across it (it hid the accent of
    // "Analógicas").
    void theAnalogFrameTitleIsNotCrossedByAWire() {
        Bancada b;
        // Models 1 and 2 both show the analog frame, so each is checked.
        for (int modelo : {1, 2}) {
            b.janela->findChild<QRadioButton*>(n::modelos[modelo])->click();
            auto* quadro = b.janela->findChild<QGroupBox*>(n::quadro_analogico);
            QCOMPARE(quadro->title(), QStringLiteral("Entradas Analógicas:"));
            // Builds the style option the group box would use, then asks the style where the title
            // label is drawn.
            QStyleOptionGroupBox opcao;
            opcao.initFrom(quadro);
            opcao.text = quadro->title();
            opcao.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
            const QRect titulo = quadro->style()->subControlRect(QStyle::CC_GroupBox, &opcao,
                                                                 QStyle::SC_GroupBoxLabel, quadro);
            const QImage janela = b.janela->grab().toImage();
            const QRect na_janela(quadro->mapTo(b.janela.get(), titulo.topLeft()), titulo.size());
            // Scans the window grab from two rows above the title rectangle down to its bottom.
            // The test reads any pixel of colour 30, 60, 160 there as a wire and fails, reporting
            // that pixel's coordinates.
            for (int y = na_janela.top() - 2; y <= na_janela.bottom(); ++y)
                for (int x = na_janela.left(); x <= na_janela.right(); ++x)
                    QVERIFY2(janela.pixelColor(x, y) != QColor(30, 60, 160),
                             qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        }
    }

    // Knobs on modelos[2], where knobs and displays show. Selecting the model pokes nothing, and
    // each read-only mA field starts at "4.00".
    void knobsTurnWhileHeldAndStopOnRelease() {
        Bancada b;
        b.janela->findChild<QRadioButton*>(n::modelos[2])->click();
        QVERIFY(b.pokes.empty());
        QVERIFY(b.visivel(n::botoes_analogicos[0]));
        QVERIFY(b.visivel(n::displays[0]));
        auto* text4 = b.janela->findChild<QLineEdit*>(n::campos_ma[0]);
        QCOMPARE(text4->text(), QStringLiteral("4.00"));
        QVERIFY(text4->isReadOnly());

        QWidget* botao = b.controle(n::botoes_analogicos[0]);
        const QImage antes = botao->grab().toImage();
        // A left press pokes M15 "5" at once, and the field shows "4.08". The repeat timer keeps
        // passing while the button is held, so at least three pokes arrive within five seconds.
        b.mouse(QTest::MousePress, n::botoes_analogicos[0]);
        QCOMPARE(b.pokes_de("M15"), V{"5"});
        QCOMPARE(text4->text(), QStringLiteral("4.08"));
        QTRY_VERIFY_WITH_TIMEOUT(b.pokes_de("M15").size() >= 3, 5000);
        b.mouse(QTest::MouseRelease, n::botoes_analogicos[0]);
        auto* repete = b.janela->findChild<QTimer*>(n::timer_botao);
        // The release stops the timer; the poke count taken right after it stays the same over 100
        // ms.
        QVERIFY(!repete->isActive());
        const std::size_t parado = b.pokes_de("M15").size();
        QTest::qWait(100);
        QCOMPARE(b.pokes_de("M15").size(), parado);
        // The knob's picture differs from the grab taken before the press, because its angle
        // changed.
        QVERIFY(botao->grab().toImage() != antes);

        // A held knob stops when the window loses the focus.
        b.mouse(QTest::MousePress, n::botoes_analogicos[1], Qt::RightButton);
        // A right press on the second knob pokes M16 "3" and starts the timer.
        QCOMPARE(b.pokes_de("M16"), V{"3"});
        QVERIFY(repete->isActive());
        QEvent desativa(QEvent::WindowDeactivate);
        QApplication::sendEvent(b.janela.get(), &desativa);
        QVERIFY(!repete->isActive());
        // Once deactivation lets the knob go, botao_segurado reports no mouse button, so the later
        // release is a stray one.
        QCOMPARE(b.janela->painel().botao_segurado(), io_panel::BotaoMouse::nenhum);
        b.mouse(QTest::MouseRelease, n::botoes_analogicos[1], Qt::RightButton);
        // A value of 3 shows "4.05" in the field.
        QCOMPARE(b.janela->findChild<QLineEdit*>(n::campos_ma[1])->text(), QStringLiteral("4.05"));

        // The analog outputs from M17 and M18.
        std::string t(200, '0');
        // 200 zero characters, then M1..M18, all 0 except M17 = 500. The first display shows
        // "12.00" and the second, fed 0, shows "4.00".
        for (int k = 1; k <= 18; ++k)
            t += "M" + std::to_string(k == 17 ? 500 : 0);
        b.servidor->define_texto("enviadde", t);
        QTRY_COMPARE_WITH_TIMEOUT(b.janela->findChild<QLabel*>(n::displays[0])->text(),
                                  QStringLiteral("12.00"), 5000);
        QCOMPARE(b.janela->findChild<QLabel*>(n::displays[1])->text(), QStringLiteral("4.00"));

        QDir().mkpath(QStringLiteral(KORVEL_ARTEFATOS));
        // Saves a grab of the finished window as an artefact; the test fails if the file cannot be
        // written.
        QVERIFY(b.janela->grab().save(QStringLiteral(KORVEL_ARTEFATOS "/io_panel.png")));
    }

    void fimEndsThePanel() {
        Bancada b;
        // "fim" as the output text ends the simulator, and an end by fim exits with code 0.
        b.servidor->define_texto("enviadde", "fim");
        QTRY_VERIFY_WITH_TIMEOUT(b.sim->encerrado(), 5000);
        QCOMPARE(b.sim->encerramento().codigo_saida, 0);
    }
};

QTEST_MAIN(TesteIoPanel)
#include "test_io_panel_qt.moc"
