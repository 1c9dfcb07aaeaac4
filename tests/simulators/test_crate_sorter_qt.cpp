// crate_sorter's window against a real server in a private socket folder: the plant stepped by hand
// through its window, pokes at the server, the reject box, the push buttons and the pictures.

#include "ponte/qt/servidor.h"
#include "simulators/crate_sorter/qt/janela_separacao.h"
#include "simulators/crate_sorter/qt/nomes_form1.h"
#include "simulators/ddeclient/qt/simulador.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace korvel;
using namespace korvel::simuladores;
using korvel::simuladores::crate_sorter::qt::JanelaSeparacao;
namespace n = korvel::simuladores::crate_sorter::qt::nomes_form1;

namespace {

using V = std::vector<std::string>;

// Like the crate_filler bench but with items I1..I100 and two extras: the box draw sorteio passed
// on to the window and the picture folder. The window is shown here and its timer stopped, so
// every plant step comes from passo().
struct Bancada {
    QTemporaryDir pasta;
    std::unique_ptr<ponte::Servidor> servidor;
    std::vector<std::pair<std::string, std::string>> pokes;
    std::unique_ptr<qt::Simulador> sim;
    std::unique_ptr<JanelaSeparacao> janela;

    explicit Bancada(PlantaSeparacao::Sorteio sorteio = {}, QString figuras = QStringLiteral(PASTA_FIGURAS)) {
        ponte::OpcoesServidor o;
        o.pasta = pasta.path().toStdString();
        servidor = std::make_unique<ponte::Servidor>("Korvel1", "Editor LADDER >>> KORVEL1", o);
        servidor->cria_item("enviadde");
        for (int n = 1; n <= 100; ++n)
            servidor->cria_item(
                "I" + std::to_string(n), "0",
                [this](const std::string& i, const std::string& t) { pokes.emplace_back(i, t); });
        if (servidor->inicia()) qFatal("servidor não iniciou");
        sim = std::make_unique<qt::Simulador>(o.pasta);
        janela = std::make_unique<JanelaSeparacao>(*sim, figuras.toStdString(), std::move(sorteio));
        janela->show();
        // The test steps the plant itself.
        if (auto* t = janela->findChild<QTimer*>(n::timer_planta)) t->stop();
    }
    QWidget* controle(const QString& nome) const { return janela->findChild<QWidget*>(nome); }
    QString legenda(const char* nome) const { return janela->findChild<QLabel*>(nome)->text(); }
    bool visivel(const QString& nome) const { return controle(nome)->isVisibleTo(janela.get()); }
    QString figura(const QString& nome) const { return controle(nome)->property("figura").toString(); }
    QPoint lugar(int caixa) const { return controle(n::caixa(caixa))->pos(); }
    // An 18-character output text with Q k at index 2k-1 and "M0" appended: {1, 9} gives
    // "010000000000000001M0". It waits until the simulator's output caption starts with that text,
    // so the steps that follow see the new outputs.
    void saidas(std::initializer_list<int> ligadas) {
        std::string t(18, '0');
        for (int k : ligadas)
            t[static_cast<std::size_t>(2 * k - 1)] = '1';
        servidor->define_texto("enviadde", t + "M0");
        QTRY_VERIFY_WITH_TIMEOUT(sim->legenda_saida().rfind(t, 0) == 0, 10000);
    }
    // The same step the plant timer would drive, one per call.
    void passos(int n) {
        for (int i = 0; i < n; ++i)
            janela->passo();
    }
    V pokes_de(const std::string& item) const {
        V r;
        for (const auto& [i, t] : pokes)
            if (i == item) r.push_back(t);
        return r;
    }
    void mouse(QTest::MouseAction a, const char* nome) {
        QWidget* w = controle(QString::fromLatin1(nome));
        QTest::mouseEvent(a, janela->windowHandle(), Qt::LeftButton, {},
                          w->mapTo(janela.get(), w->rect().center()));
    }
};

// Clicks the open box's button once it shows, noting what it showed and whether the plant stood still.
struct Clique {
    QString titulo, texto;
    bool parada = false;
};

// Polls every 10 ms for an open box. When one shows, it records the box, takes five plant steps to
// check that box 2 stays put, then clicks OK or sends "fim" in its place. The timer is the
// window's child, so it goes with the window. The polling needs an event loop, which the open box
// runs inside passo().
void clica_quando_abrir(Bancada& b, Clique& c, bool fim_em_vez = false) {
    auto* t = new QTimer(b.janela.get());
    t->setInterval(10);
    QObject::connect(t, &QTimer::timeout, [&b, &c, t, fim_em_vez] {
        QMessageBox* caixa = b.sim->caixa_atual();
        if (!caixa) return;
        t->stop();
        c.titulo = caixa->windowTitle();
        c.texto = caixa->text();
        const QPoint antes = b.lugar(2);
        b.passos(5);
        c.parada = b.lugar(2) == antes;
        if (fim_em_vez)
            b.servidor->define_texto("enviadde", "fim");
        else
            caixa->button(QMessageBox::Ok)->click();
    });
    t->start();
}

} // namespace

class TesteCrateSorter : public QObject {
    Q_OBJECT
private slots:
    // Twips over 15: box 1 at (124, 248) and box 2 at (13, 247).
    void firstShowingLinksWithTheCaptionAndEveryLabelAtZero() {
        Bancada b;
        QCOMPARE(b.sim->estado(), EstadoLigacao::ligado);
        QCOMPARE(b.janela->windowTitle(),
                 QStringLiteral("Separação de Caixas  Para Controlador KT-RV1 >> VELMORA"));
        QCOMPARE(b.janela->size(), QSize(10425 / 15, 8520 / 15));
        for (const char* l : {"I1", "I3", "I7", "Q1", "Q9"})
            QCOMPARE(b.legenda(l), QStringLiteral("0"));
        QCOMPARE(b.lugar(1), QPoint(1860 / 15, 3720 / 15));
        QCOMPARE(b.lugar(2), QPoint(200 / 15, 3705 / 15));
        QCOMPARE(b.figura(n::caixa(1)), QStringLiteral("caixa1.bmp"));
        QVERIFY(!b.visivel(n::caixa(0)));
        QCOMPARE(b.figura(n::esteira_entrada), QStringLiteral("esteirah1.bmp"));
        QCOMPARE(b.figura(n::elevador), QStringLiteral("esteirav1.bmp"));
        auto* timer = b.janela->findChild<QTimer*>(n::timer_planta);
        QCOMPARE(timer->interval(), 20);
        QVERIFY(b.pokes.empty());
    }

    // With Q1 on, box 1 reaches the elevator sensor on exactly the 216th step, and I7 goes to 1
    // then. With Q5 on, 405 more steps take it down until I5 reports. Q7, Q3 and Q8 then push it
    // onto the belt, and I5 drops back to 0.
    void theInputBeltBringsBox1ToTheElevatorAndTheElevatorTakesItDown() {
        Bancada b;
        b.saidas({1});
        b.passos(215);
        QVERIFY(b.pokes_de("I7").empty());
        QVERIFY(b.visivel(n::marca_entrada));
        QCOMPARE(b.figura(n::esteira_entrada), QStringLiteral("esteirah4.bmp"));
        b.passos(1);
        QCOMPARE(b.pokes_de("I7"), V{"1"});
        QCOMPARE(*b.servidor->texto("I7"), std::string("1"));
        QCOMPARE(b.legenda("I7"), QStringLiteral("1"));
        QVERIFY(b.visivel(n::luzes[4]));
        QCOMPARE(b.lugar(1).x(), 6600 / 15);

        b.saidas({5});
        b.passos(1);
        QVERIFY(!b.visivel(n::marca_entrada)); // the belt's mark follows the step, not the text
        QVERIFY(b.visivel(n::marca_elevador));
        b.passos(405);
        QCOMPARE(b.pokes_de("I5"), V{"1"});
        QVERIFY(b.visivel(n::luzes[2]));
        QCOMPARE(b.lugar(1), QPoint(6600 / 15, 5750 / 15));

        b.saidas({7, 3, 8});
        b.passos(1);
        QVERIFY(b.visivel(n::empurrador_baixo));
        QVERIFY(b.visivel(n::lampadas[0]));
        QVERIFY(!b.visivel(n::lampadas[1]));
        QCOMPARE(b.pokes_de("I5"), (V{"1", "0"}));
        QCOMPARE(b.lugar(1).x(), 7665 / 15);
        // The pusher holds the box at the belt's start until it goes back.
        b.saidas({3, 8});
        b.passos(10);
        QCOMPARE(b.lugar(1).x(), (7665 + 50) / 15);
    }

    void theRejectBoxPausesThePlantAndThenSendsTheBoxBack() {
        Bancada b;
        b.saidas({1});
        // 216 steps bring box 1 to the elevator and 298 more bring box 2 to the point where the
        // next step makes it arrive too early.
        b.passos(216 + 298);
        Clique c;
        clica_quando_abrir(b, c);
        b.passos(1); // box 2 arrives while box 1 is still on the elevator
        QCOMPARE(c.titulo, QStringLiteral("Atenção!!"));
        QCOMPARE(c.texto, QStringLiteral("A esteira pode receber apenas 1 caixa por vez!!!"));
        QVERIFY(c.parada);
        QVERIFY(!b.sim->caixa_aberta());
        // After OK, box 2 is back at its starting place and Q1's caption reads 0, so the belt
        // stays off.
        QCOMPARE(b.lugar(2), QPoint(200 / 15, 3705 / 15));
        QCOMPARE(b.legenda("Q1"), QStringLiteral("0"));
        b.passos(5);
        QCOMPARE(b.lugar(2), QPoint(200 / 15, 3705 / 15));
        QVERIFY(!b.visivel(n::marca_entrada));
        // The next output text turns the belt on again.
        b.saidas({1, 9});
        b.passos(1);
        // One step moves box 2 from 200 / 15 = 13 to 220 / 15 = 14 pixels.
        QCOMPARE(b.lugar(2).x(), 220 / 15);
    }

    void fimWithTheRejectBoxOpenEndsTheProgramAndLeavesTheBox() {
        Bancada b;
        b.saidas({1});
        b.passos(216 + 298);
        Clique c;
        clica_quando_abrir(b, c, true);
        b.passos(1);
        QVERIFY(b.sim->encerrado());
        QCOMPARE(b.sim->encerramento().codigo_saida, 0);
        // Sending "fim" instead of clicking leaves box 2 where it stood, past x = 400.
        QVERIFY(b.lugar(2).x() > 6000 / 15); // not sent back
    }

    void pushButtonsPokeAndAreReleasedWhenTheWindowGoesAway() {
        Bancada b;
        b.mouse(QTest::MousePress, n::botoes[0]);
        b.mouse(QTest::MouseRelease, n::botoes[0]);
        QCOMPARE(b.pokes_de("I1"), (V{"1", "0"}));
        b.mouse(QTest::MousePress, n::botoes[0]);
        QEvent desativa(QEvent::WindowDeactivate);
        QApplication::sendEvent(b.janela.get(), &desativa);
        QCOMPARE(b.pokes_de("I1"), (V{"1", "0", "1", "0"}));
        QCOMPARE(b.legenda("I1"), QStringLiteral("0"));
        b.mouse(QTest::MouseRelease, n::botoes[0]);
        // The mouse release after the focus loss adds no third pair.
        QCOMPARE(b.pokes_de("I1").size(), std::size_t{4});

        b.mouse(QTest::MousePress, n::botoes[1]);
        b.janela->hide();
        QCOMPARE(b.pokes_de("I2"), (V{"1", "0"}));
    }

    // For each case the pictures are copied into a fresh folder and esteirah3.bmp is removed, or
    // rewritten with text that is not a picture. An unparented timer answers whatever message box
    // shows up. It is started before the bench because the box opens inside the bench's
    // constructor, and it is deleted right after.
    void aMissingOrDamagedPictureEndsTheProgramNamingIt() {
        struct Caso {
            const char* nome;
            QByteArray conteudo; // empty: the file is missing
            const char* mensagem;
        };
        const std::vector<Caso> casos{
            {"missing", {}, "Arquivo de figura não encontrado: separador_caixas/esteirah3.bmp"},
            {"damaged", "não é figura", "Arquivo de figura danificado: separador_caixas/esteirah3.bmp"},
        };
        for (const auto& caso : casos) {
            QTemporaryDir copia;
            QVERIFY(QDir(copia.path()).mkpath("separador_caixas"));
            const QDir origem(QStringLiteral(PASTA_FIGURAS "/separador_caixas"));
            for (const QString& f : origem.entryList(QDir::Files))
                QVERIFY(QFile::copy(origem.filePath(f), copia.path() + "/separador_caixas/" + f));
            const QString alvo = copia.path() + "/separador_caixas/esteirah3.bmp";
            QVERIFY(QFile::remove(alvo));
            if (!caso.conteudo.isEmpty()) {
                QFile f(alvo);
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write(caso.conteudo);
            }
            QString mensagem;
            auto* t = new QTimer;
            t->setInterval(10);
            // Any visible top-level box counts; its text is kept and the box is answered OK.
            QObject::connect(t, &QTimer::timeout, [&mensagem, t] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* m = qobject_cast<QMessageBox*>(w); m && m->isVisible()) {
                        mensagem = m->text();
                        t->stop();
                        m->button(QMessageBox::Ok)->click();
                    }
            });
            t->start();
            Bancada b({}, copia.path());
            delete t;
            QVERIFY2(b.sim->encerrado(), caso.nome);
            QCOMPARE(b.sim->encerramento().codigo_saida, 1);
            QCOMPARE(mensagem, QString::fromUtf8(caso.mensagem));
            QVERIFY(b.pokes.empty());
        }
    }

    void theWindowIsDrawnIntoAPicture() {
        // Every draw returns 0.7. Width 1050 / 15 = 70 pixels confirms a big box 2.
        Bancada b([] { return 0.7; }); // big boxes after the first
        b.saidas({1, 5, 2, 8});
        b.passos(230);
        const QImage imagem = b.janela->grab().toImage();
        QDir().mkpath(QStringLiteral(KORVEL_ARTEFATOS));
        QVERIFY(imagem.save(QStringLiteral(KORVEL_ARTEFATOS "/crate_sorter.png")));
        // Boxes, belts and the plant's floor: far from one colour.
        QSet<QRgb> cores;
        for (int y = 0; y < imagem.height(); y += 4)
            for (int x = 0; x < imagem.width(); x += 4)
                cores.insert(imagem.pixel(x, y));
        // More than eight sampled colours means boxes, belts and floor were drawn.
        QVERIFY(cores.size() > 8);
        QCOMPARE(b.figura(n::caixa(2)), QStringLiteral("caixa2.bmp"));
        QCOMPARE(b.controle(n::caixa(2))->width(), 1050 / 15);
    }
};

QTEST_MAIN(TesteCrateSorter)
#include "test_crate_sorter_qt.moc"
