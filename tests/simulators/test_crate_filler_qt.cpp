// crate_filler's window against a real server in a private socket folder: the plant's placement,
// its ticks driven by Timer1 (sped up where the plant must run long), the pokes at the server, the
// spill box and the push buttons.

#include "ponte/qt/servidor.h"
#include "simulators/crate_filler/qt/janela_enchimento.h"
#include "simulators/crate_filler/qt/nomes_form1.h"
#include "simulators/ddeclient/qt/simulador.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>
#include <set>

#include "tests/simulators/copia_figuras.h"

using namespace korvel;
using namespace korvel::simuladores;
using korvel::simuladores::crate_filler::qt::JanelaEnchimento;
namespace n = korvel::simuladores::crate_filler::qt::nomes_form1;

namespace {

using V = std::vector<std::string>;

// A server named "Korvel1" in a private temporary folder with enviadde and I1..I4, then a
// simulator on the same folder, then the window. Each poke at I1..I4 is appended to pokes in
// arrival order. Members are destroyed in reverse order, so the window and the simulator go before
// the server and the folder.
struct Bancada {
    QTemporaryDir pasta;
    std::unique_ptr<ponte::Servidor> servidor;
    std::vector<std::pair<std::string, std::string>> pokes;
    std::unique_ptr<qt::Simulador> sim;
    std::unique_ptr<JanelaEnchimento> janela;

    // The picture tests pass a copied program folder with one damaged file instead of the default
    // one.
    explicit Bancada(const std::string& pasta_programa = KORVEL_PASTA_CRATE_FILLER) {
        ponte::OpcoesServidor o;
        o.pasta = pasta.path().toStdString();
        servidor = std::make_unique<ponte::Servidor>("Korvel1", "Editor LADDER >>> KORVEL1", o);
        servidor->cria_item("enviadde");
        for (int n = 1; n <= 4; ++n)
            servidor->cria_item(
                "I" + std::to_string(n), "0",
                [this](const std::string& i, const std::string& t) { pokes.emplace_back(i, t); });
        // inicia reports success as a false value, so any true result aborts the whole run instead
        // of failing one test.
        if (servidor->inicia()) qFatal("servidor não iniciou");
        // The simulator gets the server's folder; the first test finds it linked right after the
        // window is shown.
        sim = std::make_unique<qt::Simulador>(o.pasta);
        janela = std::make_unique<JanelaEnchimento>(*sim, pasta_programa);
    }
    QWidget* controle(const QString& nome) const { return janela->findChild<QWidget*>(nome); }
    // isVisibleTo asks whether the control would show with the window, so hidden parents inside
    // the window count but the window's own state does not.
    bool visivel(const char* nome) const { return controle(nome)->isVisibleTo(janela.get()); }
    // The plant's tick timer, found by its object name; the first test expects a 30 ms interval.
    QTimer* timer1() const { return janela->findChild<QTimer*>(n::timer_planta); }
    // The plant runs as fast as the event loop lets it.
    void acelera() const { timer1()->setInterval(1); }
    // The event goes to the window's QWindow at the control's centre mapped into window
    // coordinates, so it passes through the same routing as a real click.
    void mouse(QTest::MouseAction a, const char* nome) {
        QWidget* w = controle(nome);
        QTest::mouseEvent(a, janela->windowHandle(), Qt::LeftButton, {},
                          w->mapTo(janela.get(), w->rect().center()));
    }
    // Keeps the order of arrival: pokes (I1,1), (I4,1), (I1,0) give {"1", "0"} for "I1".
    V pokes_de(const std::string& item) const {
        V r;
        for (const auto& [i, t] : pokes)
            if (i == item) r.push_back(t);
        return r;
    }
};

// Answers the simulator's boxes from the event loop, one answer per box; `ao_abrir` sees each box
// while it is open.
struct RespondeCaixas {
    std::vector<QMessageBox::StandardButton> respostas;
    std::vector<std::pair<QString, QString>> vistas; // title, text
    std::function<void()> ao_abrir;
    // On every box change a shown box is recorded, and 60 ms later ao_abrir runs and the box gets
    // answer n, its 1-based place among the boxes seen. With fewer answers than boxes the later
    // ones stay open. The single shot has the box as context, so it is dropped if the box is
    // destroyed first.
    RespondeCaixas(qt::Simulador& sim, std::vector<QMessageBox::StandardButton> r) : respostas(std::move(r)) {
        QObject::connect(&sim, &qt::Simulador::caixa_mudou, &sim, [this, &sim] {
            QMessageBox* c = sim.caixa_atual();
            if (!c) return;
            vistas.emplace_back(c->windowTitle(), c->text());
            // Taken now and captured by value, because later boxes keep growing vistas.
            const std::size_t n = vistas.size();
            // Leave the box open for a while: the plant must stand still meanwhile.
            QTimer::singleShot(60, c, [this, c, n] {
                if (ao_abrir) ao_abrir();
                if (n <= respostas.size()) c->button(respostas[n - 1])->click();
            });
        });
    }
};

// Q1..Q4 in the output text, as Korvel1 publishes it (Q k at 2k).
std::string saidas(bool q1, bool q2, bool q3, bool q4) {
    // Index 2k-1 holds Q k: saidas(true, false, false, true) gives "01000001".
    std::string t = "00000000";
    t[1] = q1 ? '1' : '0';
    t[3] = q2 ? '1' : '0';
    t[5] = q3 ? '1' : '0';
    t[7] = q4 ? '1' : '0';
    return t;
}

} // namespace

class TesteCrateFiller : public QObject {
    Q_OBJECT
private slots:
    // Named as the program names itself.
    void initTestCase() {
        // The damaged-picture test expects its box titled with this application name.
        QCoreApplication::setApplicationName(QStringLiteral("crate_filler"));
        QApplication::setApplicationDisplayName(
            QStringLiteral("Enchimento de Caixas  Para Controlador KT-RV1 >> VELMORA"));
    }

    void firstShowingLinksAndPlacesThePlant() {
        Bancada b;
        b.janela->show();
        QCOMPARE(b.sim->estado(), EstadoLigacao::ligado);
        QCOMPARE(b.janela->windowTitle(),
                 QStringLiteral("Enchimento de Caixas  Para Controlador KT-RV1 >> VELMORA"));
        // Form sizes are in twips at 15 per pixel: 9990 / 15 = 666 and 8355 / 15 = 557.
        QCOMPARE(b.janela->size(), QSize(9990 / 15, 8355 / 15));
        QVERIFY(b.timer1()->isActive());
        QCOMPARE(b.timer1()->interval(), 30);
        QWidget* planta = b.controle(n::planta);
        QCOMPARE(planta->geometry(), QRect(16, 16, 637, 466));
        QCOMPARE(b.controle(n::caixa)->parentWidget(), planta);
        QCOMPARE(b.controle(n::caixa)->geometry(), QRect(72, 256, 97, 62));
        QCOMPARE(b.controle(n::conteudo)->geometry(), QRect(72, 316, 85, 1));
        // The window's own controls lie over the plant picture.
        QCOMPARE(b.controle(n::botoes[1])->parentWidget(), b.janela.get());
        // Integer division: 880 / 15 = 58 and 2310 / 15 = 154.
        QCOMPARE(b.controle(n::botoes[1])->pos(), QPoint(880 / 15, 2310 / 15));
        for (const char* escondido :
             {n::lampadas[0], n::lampadas[1], n::jorro, n::luzes[1], n::luzes[0], n::texto_recebido})
            QVERIFY2(!b.visivel(escondido), escondido);
        for (int i = 0; i < JanelaEnchimento::num_rolos; ++i)
            QCOMPARE(b.controle(n::rolo(i))->property("figura").toString(), QStringLiteral("rolo_meio1.bmp"));
        QCOMPARE(b.controle(n::motor)->property("figura").toString(), QStringLiteral("rolo_motor1.bmp"));
        // Showing and linking alone must poke nothing.
        QVERIFY(b.pokes.empty());
    }

    // Q1 and Q4 on from the start. The roller-end picture is sampled on every tick, so all four
    // frames showing up means the rollers animated.
    void theConveyorCarriesABoxPastTheSensorsAndTurnsTheRollers() {
        Bancada b;
        b.acelera();
        b.janela->show();
        std::set<QString> quadros;
        QObject::connect(b.timer1(), &QTimer::timeout, b.janela.get(),
                         [&] { quadros.insert(b.controle(n::ponta)->property("figura").toString()); });
        b.servidor->define_texto("enviadde", saidas(true, false, false, true));
        // I4 going to 1 and back to 0 is the box reaching and then leaving that sensor, and I3 is
        // never poked on the way.
        QTRY_COMPARE_WITH_TIMEOUT(b.pokes_de("I4"), (V{"1", "0"}), 20000);
        QVERIFY(b.visivel(n::lampadas[0]));
        QVERIFY(!b.visivel(n::lampadas[1]));
        QVERIFY(b.pokes_de("I3").empty());
        QCOMPARE(quadros, (std::set<QString>{"rolo_ponta1.bmp", "rolo_ponta2.bmp", "rolo_ponta3.bmp",
                                             "rolo_ponta4.bmp"}));
        // Stopping the conveyor stops the box where it is.
        b.servidor->define_texto("enviadde", saidas(false, false, false, false));
        // The lamp going dark shows the all-off text has arrived before the box's place is taken.
        QTRY_VERIFY_WITH_TIMEOUT(!b.visivel(n::lampadas[0]), 5000);
        const QPoint parada = b.controle(n::caixa)->pos();
        QTest::qWait(50);
        QCOMPARE(b.controle(n::caixa)->pos(), parada);
        // The plant keeps the box's left edge in twips; divided by 15 it must match the widget's
        // x.
        QCOMPARE(b.janela->planta().caixa_esquerda() / 15, parada.x());

        QDir().mkpath(QStringLiteral(KORVEL_ARTEFATOS));
        const QImage foto = b.janela->grab().toImage();
        QVERIFY(foto.save(QStringLiteral(KORVEL_ARTEFATOS "/crate_filler.png")));
        // Every fourth pixel in both directions; more than five colours tells a drawn plant from a
        // blank grab.
        std::set<QRgb> cores;
        for (int y = 0; y < foto.height(); y += 4)
            for (int x = 0; x < foto.width(); x += 4)
                cores.insert(foto.pixel(x, y));
        QVERIFY(cores.size() > 5);
    }

    // Q3 alone opens the filler with no box under it, so the floor fills until the spill box
    // opens. The first box is answered Cancel and the second OK. Spill height is taken both when
    // each box opens and 60 ms later, just before its answer.
    void theSpillBoxPausesThePlantCancelAsksAgainAndOkResets() {
        Bancada b;
        b.acelera();
        RespondeCaixas caixas(*b.sim, {QMessageBox::Cancel, QMessageBox::Ok});
        std::vector<int> derrame_ao_abrir, derrame_antes_do_clique;
        // Connected after RespondeCaixas, so on each open it runs after the box was recorded.
        QObject::connect(b.sim.get(), &qt::Simulador::caixa_mudou, b.janela.get(), [&] {
            if (b.sim->caixa_aberta()) derrame_ao_abrir.push_back(b.janela->planta().derrame_altura());
        });
        caixas.ao_abrir = [&] { derrame_antes_do_clique.push_back(b.janela->planta().derrame_altura()); };
        b.janela->show();
        // The filler open with no box under it.
        b.servidor->define_texto("enviadde", saidas(false, false, true, false));
        // Two boxes seen and none open means the OK answer has been handled.
        QTRY_VERIFY_WITH_TIMEOUT(caixas.vistas.size() == 2 && !b.sim->caixa_aberta(), 30000);
        for (const auto& [titulo, texto] : caixas.vistas) {
            QCOMPARE(titulo, QStringLiteral("Atenção !!!!"));
            QCOMPARE(texto, QStringLiteral("A Caixa Derramou Muito..."));
        }
        // 15 + 3 * 262 = 801, then one more tick after Cancel; nothing moves while a box is open.
        QCOMPARE(derrame_ao_abrir, (std::vector<int>{801, 804}));
        // Equal readings prove the plant did not tick during the 60 ms each box stayed open.
        QCOMPARE(derrame_antes_do_clique, derrame_ao_abrir);
        // OK: the floor and the box are clean and the filler is shut until the next output text.
        QCOMPARE(b.janela->planta().derrame_altura(), 15);
        // Resetting also clears the Q3 caption, so the filler stays shut until a new output text
        // arrives.
        QCOMPARE(b.janela->findChild<QLabel*>("Q3")->text(), QStringLiteral("0"));
        QTRY_VERIFY_WITH_TIMEOUT(!b.visivel(n::jorro), 5000);
        // 50 ms more at 1 ms ticks with the floor still at 15 shows nothing spills anew.
        QTest::qWait(50);
        QCOMPARE(b.janela->planta().derrame_altura(), 15);
        QCOMPARE(b.controle(n::derrame)->height(), 1);
        QVERIFY(b.pokes.empty());
    }

    void fimEndsTheProgramWithTheSpillBoxOpen() {
        Bancada b;
        b.acelera();
        // No answers, so the box is only left by the "fim" text sent while it is open.
        RespondeCaixas caixas(*b.sim, {});
        caixas.ao_abrir = [&] { b.servidor->define_texto("enviadde", "fim\r\n"); };
        b.janela->show();
        b.servidor->define_texto("enviadde", saidas(false, false, true, false));
        QTRY_VERIFY_WITH_TIMEOUT(b.sim->encerrado(), 30000);
        QVERIFY(!b.sim->caixa_aberta());
        // "fim" ends the program with exit code 0 even with the box still open.
        QCOMPARE(b.sim->encerramento().codigo_saida, 0);
        // No answer was given: the scene was not reset.
        QVERIFY(b.janela->planta().derrame_altura() > 800);
    }

    // I1 is pressed and released. I2 is pressed and then the window loses focus, which releases I2
    // at once so the later mouse release pokes nothing more. I1 is pressed again and the window is
    // hidden, which releases it as well.
    void pushButtonsPokeWhileHeldAndLeavingTheWindowLetsThemGo() {
        Bancada b;
        b.janela->show();
        b.mouse(QTest::MousePress, n::botoes[0]);
        QCOMPARE(b.janela->findChild<QLabel*>("I1")->text(), QStringLiteral("1"));
        b.mouse(QTest::MouseRelease, n::botoes[0]);
        QCOMPARE(b.pokes_de("I1"), (V{"1", "0"}));

        b.mouse(QTest::MousePress, n::botoes[1]);
        QEvent desativa(QEvent::WindowDeactivate);
        QApplication::sendEvent(b.janela.get(), &desativa);
        QCOMPARE(b.pokes_de("I2"), (V{"1", "0"}));
        b.mouse(QTest::MouseRelease, n::botoes[1]);
        QCOMPARE(b.pokes_de("I2"), (V{"1", "0"}));

        b.mouse(QTest::MousePress, n::botoes[0]);
        b.janela->hide();
        QCOMPARE(b.pokes_de("I1"), (V{"1", "0", "1", "0"}));
        // The server's own text ends at "0", not just the recorded pokes.
        QCOMPARE(*b.servidor->texto("I1"), std::string("0"));
    }

    // A missing or damaged picture ends the program before it links, with a box that stands in front
    // of every other window (Korvel1's among them) although the plant's window has no say in it.
    void aMissingOrDamagedRollerPictureEndsTheProgramNamingIt_data() {
        QTest::addColumn<int>("estrago"); // 0 missing, 1 text in its place, 2 cut short
        QTest::addColumn<QString>("mensagem");
        const QString nome = QStringLiteral("figuras_sis_enchimento/rolo_meio2.bmp");
        QTest::newRow("ausente") << 0 << "Arquivo de figura não encontrado: " + nome;
        QTest::newRow("texto") << 1 << "Arquivo de figura danificado: " + nome;
        QTest::newRow("truncada") << 2 << "Arquivo de figura danificado: " + nome;
    }
    // The picture folder is copied and rolo_meio2.bmp is removed, overwritten or cut short before
    // the program loads it. Another window is made active first, so the box must take the focus
    // from it.
    void aMissingOrDamagedRollerPictureEndsTheProgramNamingIt() {
        QFETCH(int, estrago);
        QFETCH(QString, mensagem);
        QTemporaryDir copia;
        const QString pasta = QStringLiteral("figuras_sis_enchimento");
        QVERIFY(teste::copia_figuras(QStringLiteral(KORVEL_PASTA_CRATE_FILLER), copia.path(), pasta));
        const QString alvo = copia.path() + "/" + pasta + "/rolo_meio2.bmp";
        if (estrago == 2)
            QVERIFY(teste::trunca_figura(alvo));
        else
            QVERIFY(
                teste::estraga_figura(alvo, estrago == 1 ? QByteArray("BM não é figura\n") : QByteArray()));
        // Korvel1's main window, in use when the simulator starts.
        QWidget korvel1;
        korvel1.show();
        korvel1.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&korvel1));
        // Built on the copy, so only this program instance sees the damaged picture.
        Bancada b(copia.path().toStdString());
        RespondeCaixas caixas(*b.sim, {QMessageBox::Ok});
        bool na_frente = false;
        caixas.ao_abrir = [&] {
            QMessageBox* c = b.sim->caixa_atual();
            // Read while the box is open, 60 ms after it shows.
            na_frente = c->windowFlags().testFlag(Qt::WindowStaysOnTopHint) && c->isVisible() &&
                        QApplication::activeWindow() == c;
        };
        b.janela->show();
        // No wait is needed: the 60 ms answer already ran inside show(), so the box's own event
        // loop ran there and the program has ended by the time show() returns.
        QVERIFY(b.sim->encerrado());
        QCOMPARE(b.sim->encerramento().codigo_saida, 1);
        QCOMPARE(caixas.vistas.size(), std::size_t(1));
        // Titled as in every simulator: the program's name.
        QCOMPARE(caixas.vistas[0].first, QStringLiteral("crate_filler"));
        QCOMPARE(caixas.vistas[0].second, mensagem);
        QVERIFY(na_frente);
        // The program ends before the plant timer starts and before anything links or pokes.
        QVERIFY(!b.timer1()->isActive());
        QVERIFY(b.pokes.empty());
    }
};

QTEST_MAIN(TesteCrateFiller)
#include "test_crate_filler_qt.moc"
