// tank_level's windows against a real server in a private socket folder: the plant's step on the
// view, the push buttons, the output labels and the settings window's relinking.

#include "ponte/local.h"
#include "ponte/qt/servidor.h"
#include "simulators/ddeclient/qt/simulador.h"
#include "simulators/tank_level/qt/janela_nivel.h"
#include "simulators/tank_level/qt/nomes_form1.h"
#include "simulators/tank_level/qt/nomes_form2.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

#include "tests/simulators/copia_figuras.h"

using namespace korvel;
using namespace korvel::simuladores;
using korvel::simuladores::tank_level::qt::JanelaNivel;
namespace n1 = korvel::simuladores::tank_level::qt::nomes_form1;
namespace n2 = korvel::simuladores::tank_level::qt::nomes_form2;

namespace {

using Pokes = std::vector<std::pair<std::string, std::string>>;

// Builds a server in the given folder with items I1 to I8. Their pokes are appended to `pokes` in
// arrival order. The vector is captured by reference, so it must outlive the server.
std::unique_ptr<ponte::Servidor> servidor(const std::string& pasta, const std::string& servico,
                                          Pokes& pokes) {
    ponte::OpcoesServidor o;
    o.pasta = pasta;
    auto s = std::make_unique<ponte::Servidor>(servico, "Editor LADDER >>> KORVEL1", o);
    s->cria_item("enviadde");
    for (int n = 1; n <= 8; ++n)
        s->cria_item("I" + std::to_string(n), "0",
                     [&pokes](const std::string& i, const std::string& t) { pokes.emplace_back(i, t); });
    // inicia returns nonzero on failure, and qFatal aborts the test program.
    if (s->inicia()) qFatal("servidor não iniciou");
    return s;
}

// Members are destroyed in reverse order: window, simulator, server, then pokes and the folder. So
// the poke log and the socket folder outlive every link that uses them.
struct Bancada {
    QTemporaryDir pasta;
    Pokes pokes;
    std::unique_ptr<ponte::Servidor> servidor;
    std::unique_ptr<qt::Simulador> sim;
    std::unique_ptr<JanelaNivel> janela;
    // Boxes seen ("title | text"); each is answered OK as soon as it opens.
    QStringList caixas;

    // `pasta_programa`: where the program's pictures are; the build's own by default.
    explicit Bancada(std::filesystem::path pasta_programa = TANK_LEVEL_DIR) {
        // ::servidor reaches the free function, which the member of the same name would otherwise
        // hide.
        servidor = ::servidor(pasta.path().toStdString(), "Korvel1", pokes);
        sim = std::make_unique<qt::Simulador>(pasta.path().toStdString());
        // Records each box as "title | text" and queues its OK click. The box is the click's
        // context, so a box that is already gone is skipped.
        QObject::connect(sim.get(), &qt::Simulador::caixa_mudou, sim.get(), [this] {
            if (QMessageBox* c = sim->caixa_atual()) {
                caixas << c->windowTitle() + " | " + c->text();
                QTimer::singleShot(0, c, [c] { c->button(QMessageBox::Ok)->click(); });
            }
        });
        // The window links when shown, so the simulator is already linked once the constructor
        // returns.
        janela = std::make_unique<JanelaNivel>(*sim, std::move(pasta_programa));
        janela->show();
    }
    // Finds a child of the window by object name, or returns null if no widget has that name.
    template <class T = QWidget> T* controle(const char* nome) const {
        return janela->findChild<T*>(QLatin1String(nome));
    }
    // Reads the "figura" property the window sets on a widget, naming the picture or colour the
    // widget shows.
    QString figura(const char* nome) const { return controle(nome)->property("figura").toString(); }
    QString legenda(const char* nome) const { return controle<QLabel>(nome)->text(); }
    // isVisibleTo answers whether the widget would show within the window, whatever the window's
    // own state on screen.
    bool visivel(const char* nome) const { return controle(nome)->isVisibleTo(janela.get()); }
    // Returns the pokes of the named items, in the order they arrived.
    Pokes pokes_de(std::initializer_list<const char*> itens) const {
        Pokes r;
        for (const auto& p : pokes)
            for (const char* i : itens)
                if (p.first == i) r.push_back(p);
        return r;
    }
    // Presses or releases the left button at the widget's centre.
    void mouse(QTest::MouseAction a, const char* nome) {
        QWidget* w = controle(nome);
        QTest::mouseEvent(a, w, Qt::LeftButton, {}, w->rect().center());
    }
};

// Samples every third pixel in each direction and reports whether any differs from the top-left
// one. A grab of one flat colour therefore fails.
bool tem_cores(const QImage& i) {
    const QRgb primeiro = i.pixel(0, 0);
    for (int y = 0; y < i.height(); y += 3)
        for (int x = 0; x < i.width(); x += 3)
            if (i.pixel(x, y) != primeiro) return true;
    return false;
}

} // namespace

class TesteTankLevel : public QObject {
    Q_OBJECT
private slots:
    // The application name becomes the box title, as the "tank_level | ..." entries show.
    void initTestCase() { QCoreApplication::setApplicationName(QStringLiteral("tank_level")); }

    void linksOnShowingAndTheFirstTickSendsTheSettledSensors() {
        Bancada b;
        QCOMPARE(b.janela->windowTitle(), QStringLiteral("Nível Para Controlador KT-RV1 >> VELMORA"));
        QCOMPARE(b.sim->estado(), EstadoLigacao::ligado);
        // The two settled-sensor pokes of the first tick arrive over the link.
        QTRY_COMPARE_WITH_TIMEOUT(b.pokes.size(), std::size_t(2), 5000);
        QCOMPARE(b.pokes, (Pokes{{"I3", "0"}, {"I4", "0"}}));
        for (const char* l : n1::entradas)
            QCOMPARE(b.legenda(l), QStringLiteral("0"));
        QVERIFY(!b.visivel(n1::jorro));
        QVERIFY(!b.visivel(n1::texto_recebido));
        QCOMPARE(b.figura(n1::tanque), QStringLiteral("valvula_fechada.bmp"));
        QCOMPARE(b.figura(n1::liquido), QStringLiteral("ciano"));
        // Plant units divide by 15 into pixels: left 2550 becomes 170, top 4200 becomes 280, width
        // 2160 becomes 144, and the level of 225 becomes 15 high.
        QCOMPARE(b.controle(n1::liquido)->geometry(), QRect(2550 / 15, 4200 / 15, 2160 / 15, 225 / 15));
        // The tank drawing takes its picture's size.
        QCOMPARE(b.controle(n1::tanque)->size(), QSize(170, 262));
        QCOMPARE(b.controle(n1::botoes[0])->geometry(), QRect(8, 120, 81, 33));
    }

    void outputLabelsShowTheCharactersReceivedWithLineBreaksAsBlanks() {
        Bancada b;
        b.servidor->define_texto("enviadde", "010");
        // "010" arrives as "010\r\n": Q1 '1', Q2 the CR, Q3 and Q4 nothing.
        QTRY_COMPARE_WITH_TIMEOUT(b.legenda(n1::saidas[0]), QStringLiteral("1"), 5000);
        // The CR is shown as a blank, while the plant itself keeps "\r".
        QCOMPARE(b.legenda(n1::saidas[1]), QStringLiteral(" "));
        QCOMPARE(b.legenda(n1::saidas[2]), QString());
        QCOMPARE(b.legenda(n1::saidas[3]), QString());
        QCOMPARE(b.janela->planta().rotulo_q(2), std::string("\r"));
    }

    void fillingOpensTheValveAndTheLampsAndLiquidFollowQ3AndQ4() {
        Bancada b;
        // This raw text has Q2 at index 3, so "0001" opens the filler valve and shows the stream.
        b.servidor->define_texto("enviadde", "0001");
        QTRY_VERIFY_WITH_TIMEOUT(b.visivel(n1::jorro), 5000);
        QCOMPARE(b.figura(n1::tanque), QStringLiteral("valvula_aberta.bmp"));
        QCOMPARE(b.figura(n1::valvula), QStringLiteral("valv_ab.bmp"));
        QCOMPARE(b.figura(n1::lampada_q2), QStringLiteral("vermelho"));
        QTRY_VERIFY_WITH_TIMEOUT(b.janela->planta().nivel() > 300, 5000);
        const auto& p = b.janela->planta();
        // The liquid's rectangle tracks the plant's level and top at the same 1/15 scale, and the
        // stream's top does too.
        QCOMPARE(b.controle(n1::liquido)->geometry(),
                 QRect(2550 / 15, p.topo_liquido() / 15, 2160 / 15, p.nivel() / 15));
        QCOMPARE(b.controle(n1::jorro)->y(), p.jorro_topo() / 15);

        // With Q3 and Q4 on and Q2 off, the liquid turns yellow, both lamps light, the valve
        // closes and the stream disappears.
        b.servidor->define_texto("enviadde", "00000101");
        QTRY_COMPARE_WITH_TIMEOUT(b.figura(n1::liquido), QStringLiteral("amarelo_claro"), 5000);
        QCOMPARE(b.figura(n1::lampada_q3), QStringLiteral("vermelho"));
        QCOMPARE(b.figura(n1::lampada_q4), QStringLiteral("vermelho"));
        QCOMPARE(b.figura(n1::lampada_q2), QStringLiteral("preto"));
        QCOMPARE(b.figura(n1::tanque), QStringLiteral("valvula_fechada.bmp"));
        QVERIFY(!b.visivel(n1::jorro));
        // Q4 alone turns the liquid light blue and sets Q3's lamp back to black.
        b.servidor->define_texto("enviadde", "00000001");
        QTRY_COMPARE_WITH_TIMEOUT(b.figura(n1::liquido), QStringLiteral("azul_claro"), 5000);
        QCOMPARE(b.figura(n1::lampada_q3), QStringLiteral("preto"));
    }

    void pushButtonsSendPressAndReleaseAndLetGoOnDeactivationOrHiding() {
        Bancada b;
        b.mouse(QTest::MousePress, n1::botoes[0]);
        QCOMPARE(b.legenda(n1::entradas[0]), QStringLiteral("1"));
        b.mouse(QTest::MouseRelease, n1::botoes[0]);
        QCOMPARE(b.legenda(n1::entradas[0]), QStringLiteral("0"));
        QCOMPARE(b.pokes_de({"I1"}), (Pokes{{"I1", "1"}, {"I1", "0"}}));

        auto* desliga = b.controle<QPushButton>(n1::botoes[1]);
        b.mouse(QTest::MousePress, n1::botoes[1]);
        QVERIFY(desliga->isDown());
        // Deactivating the window lets go of the held button and sends its release at once.
        QEvent desativa(QEvent::WindowDeactivate);
        QApplication::sendEvent(b.janela.get(), &desativa);
        QVERIFY(!desliga->isDown());
        QCOMPARE(b.pokes_de({"I2"}), (Pokes{{"I2", "1"}, {"I2", "0"}}));
        // The release that follows sends nothing more.
        b.mouse(QTest::MouseRelease, n1::botoes[1]);
        QCOMPARE(b.pokes_de({"I2"}).size(), std::size_t(2));

        b.mouse(QTest::MousePress, n1::botoes[1]);
        // Hiding the window lets go the same way, and the server's item reads "0" again.
        b.janela->hide();
        QCOMPARE(b.pokes_de({"I2"}).back(), (std::pair<std::string, std::string>{"I2", "0"}));
        QCOMPARE(*b.servidor->texto("I2"), std::string("0"));
    }

    void settingsPrefillWhatIsInUseAndRenameTheButtons() {
        Bancada b;
        auto* ajustes = b.janela->ajustes();
        QCOMPARE(ajustes->windowTitle(), QStringLiteral("ajustes DDE"));
        QVERIFY(!ajustes->isVisible());
        ajustes->abre();
        QVERIFY(ajustes->isVisible());
        // The field shows the service and topic in use, joined by '|'.
        QCOMPARE(b.controle<QLineEdit>(n2::topico)->text(),
                 QStringLiteral("Korvel1|Editor LADDER >>> KORVEL1"));
        QCOMPARE(b.controle<QLineEdit>(n2::nome_botao1)->text(), QStringLiteral("Liga"));
        QCOMPARE(b.controle<QLineEdit>(n2::nome_botao2)->text(), QStringLiteral("Desliga"));
        QCOMPARE(b.controle<QPushButton>(n2::troca_nomes)->text(),
                 QStringLiteral("  Troca nome           Botões"));

        b.controle<QLineEdit>(n2::nome_botao1)->setText(QStringLiteral("Enche"));
        // An empty name field leaves that button's name unchanged.
        b.controle<QLineEdit>(n2::nome_botao2)->clear();
        b.controle<QPushButton>(n2::troca_nomes)->click();
        QCOMPARE(b.janela->botao(1)->text(), QStringLiteral("Enche"));
        QCOMPARE(b.janela->botao(2)->text(), QStringLiteral("Desliga"));

        // Saving the topic in use changes nothing.
        b.controle<QPushButton>(n2::gravar)->click();
        QVERIFY(b.caixas.isEmpty());
        QCOMPARE(b.sim->estado(), EstadoLigacao::ligado);

        b.controle<QPushButton>(n2::fechar)->click();
        QVERIFY(!ajustes->isVisible());

        QDir().mkpath(QStringLiteral(KORVEL_ARTEFATOS));
        ajustes->abre();
        // The grab must hold more than one colour, and it is saved as a build artefact.
        const QImage imagem = ajustes->grab().toImage();
        QVERIFY(tem_cores(imagem));
        QVERIFY(imagem.save(QStringLiteral(KORVEL_ARTEFATOS "/tank_level_ajustes.png")));
        // Closing the plant closes its settings too, so the program can end.
        b.janela->close();
        QVERIFY(!ajustes->isVisible());
    }

    void savingATopicNoServerOffersKeepsTheOldLink() {
        Bancada b;
        QTRY_COMPARE_WITH_TIMEOUT(b.pokes.size(), std::size_t(2), 5000);
        b.janela->ajustes()->abre();
        // An unknown service, a text with no '|', and an empty topic all fail to link. Each gives
        // one box, and the old topic and link stay.
        for (const char* t : {"project2|Editor LADDER >>> KORVEL1", "sem barra", "Korvel1|"}) {
            b.caixas.clear();
            b.controle<QLineEdit>(n2::topico)->setText(QLatin1String(t));
            b.controle<QPushButton>(n2::gravar)->click();
            QCOMPARE(b.caixas, QStringList{QStringLiteral("tank_level | Servidor DDE não encontrado")});
            QCOMPARE(b.sim->topico(), std::string("Korvel1|Editor LADDER >>> KORVEL1"));
            QCOMPARE(b.sim->estado(), EstadoLigacao::ligado);
        }
        // A relink kept from opening by the bridge's folder says why, as the start-up does.
        const std::string pasta = b.pasta.path().toStdString();
        // Giving the group read and execute on the bridge folder makes prepara_pasta report a
        // problem. The box appends that problem's explanation.
        QVERIFY(QFile::setPermissions(b.pasta.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                          QFile::ReadGroup | QFile::ExeGroup));
        const auto problema = ponte::prepara_pasta(pasta, false);
        QVERIFY(problema);
        b.caixas.clear();
        b.controle<QLineEdit>(n2::topico)->setText(QStringLiteral("Korvel2|Editor LADDER >>> KORVEL1"));
        b.controle<QPushButton>(n2::gravar)->click();
        QCOMPARE(b.caixas, QStringList{QString::fromStdString("tank_level | Servidor DDE não encontrado\n" +
                                                              ponte::explica_pasta(*problema))});
        // Owner-only permissions are restored before the old link is exercised again.
        QVERIFY(
            QFile::setPermissions(b.pasta.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QCOMPARE(b.sim->topico(), std::string("Korvel1|Editor LADDER >>> KORVEL1"));
        QCOMPARE(b.sim->estado(), EstadoLigacao::ligado);
        // The old link still brings the outputs and takes the pokes.
        b.servidor->define_texto("enviadde", "01");
        QTRY_COMPARE_WITH_TIMEOUT(b.legenda(n1::saidas[0]), QStringLiteral("1"), 5000);
        b.mouse(QTest::MousePress, n1::botoes[0]);
        QCOMPARE(*b.servidor->texto("I1"), std::string("1"));
    }

    void savingAnotherServersTopicRelinksEveryLinkAndTellsItTheInputs() {
        Bancada b;
        Pokes outros;
        // A second server, Korvel2, in the same folder, with its own poke log.
        auto outro = servidor(b.pasta.path().toStdString(), "Korvel2", outros);
        outro->define_texto("enviadde", "0001");
        b.servidor->define_texto("enviadde", "0000");
        QTRY_COMPARE_WITH_TIMEOUT(b.pokes.size(), std::size_t(2), 5000);

        b.janela->ajustes()->abre();
        b.controle<QLineEdit>(n2::topico)->setText(QStringLiteral("Korvel2|Editor LADDER >>> KORVEL1"));
        b.controle<QPushButton>(n2::gravar)->click();
        QVERIFY(b.caixas.isEmpty());
        QCOMPARE(b.sim->topico(), std::string("Korvel2|Editor LADDER >>> KORVEL1"));
        // Relinking tells the new server every input label, I1 to I4, as it stands.
        QCOMPARE(outros, (Pokes{{"I1", "0"}, {"I2", "0"}, {"I3", "0"}, {"I4", "0"}}));

        // The new server's outputs drive the plant; the first one's do not reach it.
        QTRY_COMPARE_WITH_TIMEOUT(b.legenda(n1::saidas[1]), QStringLiteral("1"), 5000);
        b.servidor->define_texto("enviadde", "0000");
        QTRY_VERIFY_WITH_TIMEOUT(b.visivel(n1::jorro), 5000);
        // Gives any text from the first server time to arrive before the label is checked again.
        QTest::qWait(300);
        QCOMPARE(b.legenda(n1::saidas[1]), QStringLiteral("1"));
        b.mouse(QTest::MousePress, n1::botoes[0]);
        // The press pokes only the new server, and the first one keeps I1 at "0".
        QCOMPARE(*outro->texto("I1"), std::string("1"));
        QCOMPARE(*b.servidor->texto("I1"), std::string("0"));
        // The first server going away does not end the link to the new one.
        b.servidor.reset();
        QTest::qWait(200);
        QCOMPARE(b.sim->estado(), EstadoLigacao::ligado);

        QDir().mkpath(QStringLiteral(KORVEL_ARTEFATOS));
        const QImage imagem = b.janela->grab().toImage();
        QVERIFY(tem_cores(imagem));
        QVERIFY(imagem.save(QStringLiteral(KORVEL_ARTEFATOS "/tank_level.png")));
    }

    // A missing or damaged picture ends the program naming it, before it links.
    void aMissingOrDamagedPictureEndsTheProgramBeforeItLinks() {
        {
            // An empty folder holds no pictures, so the first picture looked for is named and no
            // poke is ever sent.
            QTemporaryDir vazia;
            Bancada b(vazia.path().toStdString());
            QCOMPARE(b.sim->encerramento().motivo, MotivoFim::figura_ausente);
            QCOMPARE(
                b.caixas,
                QStringList{QStringLiteral(
                    "tank_level | Arquivo de figura não encontrado: figuras_bomba/valvula_fechada.bmp")});
            QVERIFY(b.pokes.empty());
        }
        QTemporaryDir copia;
        QVERIFY(teste::copia_figuras(QStringLiteral(TANK_LEVEL_DIR), copia.path(),
                                     QStringLiteral("figuras_bomba")));
        // The copied folder is complete except for one picture overwritten with text that is not
        // an image. That picture ends the program as damaged.
        QVERIFY(teste::estraga_figura(copia.path() + "/figuras_bomba/Bomba2.bmp", "não é figura"));
        Bancada b(copia.path().toStdString());
        QCOMPARE(b.sim->encerramento().motivo, MotivoFim::figura_danificada);
        QCOMPARE(b.caixas, QStringList{QStringLiteral("tank_level | Arquivo de figura danificado: "
                                                      "figuras_bomba/Bomba2.bmp")});
        QVERIFY(b.pokes.empty());
    }

    void fimEndsTheProgram() {
        Bancada b;
        // A "fim" text ends the program with exit code 0.
        b.servidor->define_texto("enviadde", "fim");
        QTRY_VERIFY_WITH_TIMEOUT(b.sim->encerrado(), 5000);
        QCOMPARE(b.sim->encerramento().codigo_saida, 0);
    }
};

QTEST_MAIN(TesteTankLevel)
#include "test_tank_level_qt.moc"
