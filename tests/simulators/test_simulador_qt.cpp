// A simulator's links against a real server in a private socket folder: output texts in, pokes out,
// and every way the program ends.

#include "ponte/qt/servidor.h"
#include "simulators/ddeclient/leitura.h"
#include "simulators/ddeclient/qt/simulador.h"

#include <QAbstractButton>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace korvel;
using namespace korvel::simuladores;
using korvel::simuladores::qt::Simulador;

namespace {

// A server named Korvel1 offers enviadde, I1 and M15. It lives in its own temporary folder, which
// is removed together with the struct.
struct Servidor {
    QTemporaryDir pasta;
    std::unique_ptr<ponte::Servidor> s;
    explicit Servidor(const std::string& topico = "Editor LADDER >>> KORVEL1") {
        ponte::OpcoesServidor o;
        o.pasta = pasta.path().toStdString();
        s = std::make_unique<ponte::Servidor>("Korvel1", topico, o);
        s->cria_item("enviadde");
        s->cria_item("I1", "0");
        s->cria_item("M15", "0");
        // inicia returns nonzero on failure, and qFatal then stops the whole test program.
        if (s->inicia()) qFatal("servidor não iniciou");
    }
    std::string pasta_socket() const { return pasta.path().toStdString(); }
};

// Clicks OK on the simulator's box as soon as one opens; counts the boxes.
struct FechaCaixas {
    int caixas = 0;
    QString texto;
    explicit FechaCaixas(Simulador& sim) {
        // The click is queued with c as its context, so it runs once the box is showing. Qt drops
        // the click if the box is destroyed first.
        QObject::connect(&sim, &Simulador::caixa_mudou, &sim, [this, &sim] {
            if (QMessageBox* c = sim.caixa_atual()) {
                ++caixas;
                texto = c->text();
                QTimer::singleShot(0, c, [c] { c->button(QMessageBox::Ok)->click(); });
            }
        });
    }
};

} // namespace

class TesteSimulador : public QObject {
    Q_OBJECT
private slots:
    void outputTextsArriveInOrderAndPokesReachTheItems() {
        Servidor srv;
        // This text is set before linking, yet it is still the first one delivered, and the two
        // set afterwards follow in order.
        srv.s->define_texto("enviadde", "0101");
        Simulador sim(srv.pasta_socket());
        std::vector<std::string> recebidos;
        connect(&sim, &Simulador::saida, this, [&](const std::string& t) { recebidos.push_back(t); });
        QVERIFY(sim.liga({"I1", "M15"}));
        QCOMPARE(sim.estado(), EstadoLigacao::ligado);
        srv.s->define_texto("enviadde", "01");
        srv.s->define_texto("enviadde", "0111");
        QTRY_COMPARE_WITH_TIMEOUT(recebidos.size(), std::size_t{3}, 5000);
        // Each text arrives with CR LF added, and legenda_saida shows the latest one.
        QCOMPARE(recebidos[0], std::string("0101\r\n"));
        QCOMPARE(recebidos[1], std::string("01\r\n"));
        QCOMPARE(sim.legenda_saida(), std::string("0111\r\n"));

        QVERIFY(sim.envia("I1", "1"));
        // A poke may carry more than one character.
        QVERIFY(sim.envia("M15", "350"));
        QCOMPARE(*srv.s->texto("I1"), std::string("1"));
        QCOMPARE(*srv.s->texto("M15"), std::string("350"));
    }

    void fimEndsTheProgramWithExitZero() {
        Servidor srv;
        Simulador sim(srv.pasta_socket());
        QVERIFY(sim.liga({"I1"}));
        int terminou = 0;
        connect(&sim, &Simulador::terminando, this, [&] { ++terminou; });
        // A 0 ms timer queues the text so that it arrives once executa is running its loop. "fimX"
        // ends the program just as "fim" does.
        QTimer::singleShot(0, this, [&] { srv.s->define_texto("enviadde", "fimX"); });
        QCOMPARE(sim.executa(), 0);
        QCOMPARE(sim.encerramento().motivo, MotivoFim::fim_recebido);
        QCOMPARE(terminou, 1);
        // After the end, pokes are refused and the server keeps I1 at "0".
        QVERIFY(!sim.envia("I1", "1"));
        QCOMPARE(*srv.s->texto("I1"), std::string("0"));
    }

    void fimClosesAnOpenBoxAndItsActionIsNotApplied() {
        Servidor srv;
        Simulador sim(srv.pasta_socket());
        QVERIFY(sim.liga({"I1"}));
        // This runs inside the wait of the box opened below, while that box is still open.
        QTimer::singleShot(50, this, [&] {
            QVERIFY(sim.caixa_aberta());
            // One box at a time.
            QCOMPARE(sim.caixa(nullptr, "b", "b"), std::nullopt);
            srv.s->define_texto("enviadde", "fim");
        });
        // caixa waits until its box closes. When the end text closes it, caixa gives no answer.
        QCOMPARE(sim.caixa(nullptr, QStringLiteral("Atenção!!"), QStringLiteral("x")), std::nullopt);
        QVERIFY(!sim.caixa_aberta());
        QVERIFY(sim.encerrado());
        QCOMPARE(sim.encerramento().codigo_saida, 0);
    }

    void serverGoingAwayEndsTheProgramWithExitOne() {
        Servidor srv;
        Simulador sim(srv.pasta_socket());
        QVERIFY(sim.liga({"I1"}));
        // The server closing while executa runs gives exit code 1.
        QTimer::singleShot(0, this, [&] { srv.s->encerra(); });
        QCOMPARE(sim.executa(), 1);
        QCOMPARE(sim.encerramento().motivo, MotivoFim::conexao_perdida);
    }

    void failedPokeEndsTheProgram() {
        Servidor srv;
        Simulador sim(srv.pasta_socket());
        // Linking succeeds even for an item the server lacks; only the poke fails.
        QVERIFY(sim.liga({"I9"}));
        QVERIFY(!sim.envia("I9", "1")); // the server has no such item
        QVERIFY(sim.encerrado());
        QCOMPARE(sim.encerramento().motivo, MotivoFim::poke_falhou);
        // The program has already ended, so executa returns 1 at once.
        QCOMPARE(sim.executa(), 1);
    }

    void noServerOrRefusedTopicShowsTheMessageAndExitsOne() {
        QTemporaryDir vazia;
        Servidor outro("Outro tópico");
        // Someone else's link stands where the socket folder should be: the user is told why.
        const std::string tomada = vazia.path().toStdString() + "/tomada";
        // QFile::link makes tomada a symbolic link to the other server's folder.
        QVERIFY(QFile::link(QString::fromStdString(outro.pasta_socket()), QString::fromStdString(tomada)));
        // prepara_pasta reports the link as a problem, and explica_pasta turns that problem into
        // the text the box must append.
        const std::string explicacao = ponte::explica_pasta(*ponte::prepara_pasta(tomada, false));
        QVERIFY(explicacao.find(tomada + ", não é uma pasta: é um link simbólico") != std::string::npos);
        const struct {
            std::string pasta;
            std::string caixa;
        } casos[] = {
            {vazia.path().toStdString(), "Servidor DDE não encontrado"},
            {vazia.path().toStdString() + "/ausente", "Servidor DDE não encontrado"},
            {outro.pasta_socket(), "Servidor DDE não encontrado"},
            {tomada, "Servidor DDE não encontrado\n" + explicacao},
        };
        // Each folder gives exactly one box and exit code 1. Only the linked folder adds the
        // explanation, on a second line.
        for (const auto& c : casos) {
            Simulador sim(c.pasta);
            FechaCaixas caixas(sim);
            QVERIFY(!sim.liga({"I1"}));
            QCOMPARE(caixas.caixas, 1);
            QCOMPARE(caixas.texto.toStdString(), c.caixa);
            QCOMPARE(sim.encerramento().motivo, MotivoFim::sem_servidor);
            QCOMPARE(sim.executa(), 1);
        }
    }

    void missingPictureIsNamedInABoxBeforeLinking() {
        Servidor srv;
        Simulador sim(srv.pasta_socket());
        FechaCaixas caixas(sim);
        // Nothing of a plant lies beside the test program.
        QVERIFY(!sim.confere_figuras("tank_level"));
        QCOMPARE(caixas.caixas, 1);
        QCOMPARE(caixas.texto,
                 QStringLiteral("Arquivo de figura não encontrado: figuras_bomba/valvula_fechada.bmp"));
        QVERIFY(!sim.liga({"I1"}));
        QCOMPARE(srv.s->clientes(), std::size_t{0});
        QCOMPARE(sim.executa(), 1);

        Simulador painel(srv.pasta_socket());
        // io_panel draws its own pictures, so the check passes and linking works.
        QVERIFY(painel.confere_figuras("io_panel")); // draws its own
        QVERIFY(painel.liga({"I1"}));
    }
};

QTEST_MAIN(TesteSimulador)
#include "test_simulador_qt.moc"
