// Korvel1's bridge items seen from real clients: the conversation, the output text the scan
// publishes, the pokes into the simulation tables and the simulator menu.

#include "ide/compiler/compilador.h"
#include "ide/simulation/qt/lancador_qt.h"
#include "ide/simulation/qt/ponte_dde.h"
#include "ponte/qt/cliente.h"
#include "tests/compiler/construtor.h"
#include "tests/simulation/texto_saida.h"

#include <QAction>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <memory>

using namespace korvel::simulation;
using korvel::ponte::Cliente;
using korvel::simulation::qt::PonteDde;

namespace {

// The conversation a client asks for: service and topic joined by "|". A different topic is
// refused, as conversationAndItems checks with "Editor LADDER".
const std::string conversa = std::string(servico_dde) + "|" + topico_dde;

// What a client receives on "enviadde", and whether its link ended.
struct Ouvinte {
    // Every text received, in arrival order; the tests index it by position, so entry 0 is the
    // reply to the advise itself.
    std::vector<std::string> textos;
    // One message per ended link, from Cliente::encerrado.
    std::vector<std::string> fins;
    explicit Ouvinte(Cliente& c) {
        // The lambdas capture this with no context object, so each Ouvinte is declared right after
        // its client and lives in the same scope.
        QObject::connect(&c, &Cliente::dados,
                         [this](const std::string&, const std::string& t) { textos.push_back(t); });
        QObject::connect(&c, &Cliente::encerrado, [this](const std::string& m) { fins.push_back(m); });
    }
};

// The full output text of a tick whose bits are all 0 but those given, memories as given.
std::string texto_completo(std::function<void(TabelasSimulacao&)> ajusta = {}) {
    // A default TabelasSimulacao gives all bits false and all memories 0. With t.bits_r[1] set,
    // the text starts "10", followed by 198 '0's and then "M0" a hundred times: 400 characters.
    TabelasSimulacao t;
    if (ajusta) ajusta(t);
    return korvel::simulation::teste::texto_saida(t);
}

// Korvel1's simulation with its bridge, in a socket folder of the test's own.
struct Simulacao {
    std::string pasta;
    TabelasSimulacao tabelas;
    // Members are built in declaration order, so tabelas exists before monitor, ponte and
    // varredura take references to it.
    MonitorMemorias monitor{tabelas};
    korvel::editor::LadderProgram programa;
    korvel::editor::LiveView vista;
    PonteDde ponte;
    // The scan publishes through &ponte, so ponte must be declared above it.
    Varredura varredura{tabelas, monitor, programa, vista, &ponte};

    // Only ponte needs the folder at construction; the other members use their default
    // initializers.
    explicit Simulacao(const std::string& p) : pasta(p), ponte(tabelas, monitor, opcoes(p)) {}
    // Only the socket folder is set; every other server option keeps its default.
    static korvel::ponte::OpcoesServidor opcoes(const std::string& p) {
        korvel::ponte::OpcoesServidor o;
        o.pasta = p;
        return o;
    }
    void liga() {
        // The same click switches the simulation off again, as fimOnSwitchingOffAndOnClosing
        // shows, so liga is for a simulation that is off. qFatal ends the whole run if it does not
        // start.
        if (!varredura.SpeedButton11Click().ligou) qFatal("a simulação não ligou");
    }
};

} // namespace

// init gives each test a fresh temporary folder and a started bridge, and cleanup takes the bridge
// down.
class TestePonteItens : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    std::string pasta_;
    std::unique_ptr<Simulacao> sim_;

    bool conecta(Cliente& c) { return c.conecta(conversa); }

private slots:
    // The bridge folder is a subfolder "p" of the temporary dir. inicia returns an optional error
    // that is empty on success, and its text is printed when present.
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        pasta_ = dir_->path().toStdString() + "/p";
        sim_ = std::make_unique<Simulacao>(pasta_);
        const auto erro = sim_->ponte.inicia();
        QVERIFY2(!erro, erro ? erro->texto.c_str() : "");
    }
    // Only sim_ is dropped here. dir_ is replaced at the next init, so the bridge goes down while
    // its folder still exists.
    void cleanup() { sim_.reset(); }

    void conversationAndItems() {
        Cliente errado(pasta_);
        // A wrong topic fails and leaves the client unconnected.
        QVERIFY(!errado.conecta(std::string(servico_dde) + "|Editor LADDER"));
        QVERIFY(!errado.conectado());

        Cliente c(pasta_);
        QVERIFY(conecta(c));
        // Every item answers "0\r\n" before any scan. Texts always come back with CR LF appended.
        for (const char* item : {"R1", "I1", "Q100", "M1", "M100"})
            QCOMPARE(c.request(item).value_or("?"), std::string("0\r\n"));
        // enviadde is empty before the first tick, so only the CR LF arrives.
        QCOMPARE(c.request("enviadde").value_or("?"), std::string("\r\n"));
        // Only the 401 items exist.
        for (const char* item : {"M101", "I0", "I01", "T1", "enviad"}) {
            // M101, index 0 and the leading zero in "I01" fall outside the items. "enviad" is only
            // a prefix of enviadde. Request, poke and advise all fail.
            QVERIFY2(!c.request(item), item);
            QVERIFY2(!c.poke(item, "1"), item);
            QVERIFY2(!c.advise(item), item);
        }
        // Failed requests do not end the conversation.
        QVERIFY(c.conectado());
    }

    void adviseBeforeTheScanGetsAnEmptyText() {
        Cliente c(pasta_);
        Ouvinte o(c);
        QVERIFY(conecta(c));
        // An advise sends the current text at once, so one text arrives before any tick.
        QVERIFY(c.advise(item_enviadde));
        QTRY_COMPARE(o.textos.size(), std::size_t{1});
        QCOMPARE(o.textos[0], std::string("\r\n"));
    }

    void eachTickPublishesTwoHundredGrowingTextsInOrder() {
        Cliente c(pasta_);
        Ouvinte o(c);
        QVERIFY(conecta(c));
        QVERIFY(c.advise(item_enviadde));
        sim_->liga();
        // R1 is set before the first tick and cleared after it. The expected first text has R1 = 1
        // and the second has it back at 0.
        sim_->tabelas.bits_r[1] = true; // as if the previous tick had set R1
        sim_->varredura.tick();
        sim_->tabelas.bits_r[1] = false;
        // Writes M3 through the monitor, so the second tick's full text carries "M-12" in the
        // third group.
        sim_->monitor.escreve_campo(3, "-12");
        sim_->varredura.tick();
        // One text from the advise, plus 200 growing texts from each of the two ticks.
        QTRY_COMPARE(o.textos.size(), std::size_t{1 + 2 * 200});

        const std::string primeiro = texto_completo([](TabelasSimulacao& t) { t.bits_r[1] = true; });
        QCOMPARE(primeiro.size(), std::size_t{400});
        QCOMPARE(primeiro.substr(0, 2), std::string("10"));
        const std::string segundo = texto_completo([](TabelasSimulacao& t) { t.mem_m[3] = -12; });
        // The bits take characters 0..199; M1 and M2 are "M0M0", so M3 starts at 204.
        QCOMPARE(segundo.substr(200, 11), std::string("M0M0M-12M0M"));

        for (int tick = 0; tick < 2; ++tick) {
            const std::string& completo = tick == 0 ? primeiro : segundo;
            // The length of the previous text's body. It restarts at 0 for each tick.
            std::size_t fim_anterior = 0;
            for (int k = 0; k < 200; ++k) {
                const std::string& t = o.textos[1 + static_cast<std::size_t>(tick * 200 + k)];
                QVERIFY(t.size() >= 2 && t.compare(t.size() - 2, 2, "\r\n") == 0);
                const std::string corpo = t.substr(0, t.size() - 2);
                // Bits two by two, then one "M" group at a time.
                const std::size_t esperado =
                    k < 100 ? static_cast<std::size_t>(2 * (k + 1)) : completo.find('M', fim_anterior + 1);
                QCOMPARE(corpo,
                         completo.substr(0, esperado == std::string::npos ? completo.size() : esperado));
                fim_anterior = corpo.size();
            }
            // The 200th text of each tick is the full text, 400 characters for primeiro.
            QCOMPARE(fim_anterior, completo.size());
        }
    }

    void fimOnSwitchingOffAndOnClosing() {
        Cliente c(pasta_);
        Ouvinte o(c);
        QVERIFY(conecta(c));
        QVERIFY(c.advise(item_enviadde));
        sim_->liga();
        sim_->varredura.tick();
        // The second click switches the simulation off. The server's enviadde text is "fim" at
        // once, before any tick.
        sim_->varredura.SpeedButton11Click(); // off: "fim", then one more full text
        QCOMPARE(*sim_->ponte.servidor().texto(item_enviadde), std::string("fim"));
        sim_->varredura.tick();
        // One advise text, 200 texts from the first tick, "fim", and then 200 texts from the tick
        // after switching off.
        QTRY_COMPARE(o.textos.size(), std::size_t{1 + 200 + 1 + 200});
        QCOMPARE(o.textos[201], std::string("fim\r\n"));
        // The tick after switching off publishes the all-zero tables in full.
        QCOMPARE(o.textos.back(), texto_completo() + "\r\n");

        // Korvel1 closes: "fim" reaches the client before the link ends.
        sim_->ponte.encerra();
        // encerra publishes "fim" again before ending the link, so the last text is "fim" and
        // exactly one end is reported.
        QTRY_COMPARE(o.fins.size(), std::size_t{1});
        QCOMPARE(o.textos.back(), std::string("fim\r\n"));
    }

    void pokes_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("texto");
        // Expected values after the poke, as 0/1 bits and integers. mudou says whether
        // tabelas_mudaram fires.
        QTest::addColumn<int>("i100");
        QTest::addColumn<int>("i4");
        QTest::addColumn<int>("r5");
        QTest::addColumn<int>("m16");
        QTest::addColumn<QString>("campo16");
        QTest::addColumn<bool>("mudou");
        // M16 holds 7 before each poke.
        QTest::newRow("I100 1") << "I100"
                                << "1" << 1 << 0 << 0 << 7 << "7" << true;
        // "2" is not taken as a bit value: I4 stays 0 and no change is signalled.
        QTest::newRow("I4 2 nada muda") << "I4"
                                        << "2" << 0 << 0 << 0 << 7 << "7" << false;
        // Poking R5 with "1" leaves R5 at 0 and signals nothing.
        QTest::newRow("R5 1 nada muda") << "R5"
                                        << "1" << 0 << 0 << 0 << 7 << "7" << false;
        QTest::newRow("M16 350") << "M16"
                                 << "350" << 0 << 0 << 0 << 350 << "350" << true;
        // A non-integer leaves M16 and its field at 7.
        QTest::newRow("M16 x nada muda") << "M16"
                                         << "x" << 0 << 0 << 0 << 7 << "7" << false;
        // A lowercase item name with a trailing CR LF still sets I100.
        QTest::newRow("i100 minúsculo") << "i100"
                                        << "1\r\n"
                                        << 1 << 0 << 0 << 7 << "7" << true;
    }
    void pokes() {
        QFETCH(QString, item);
        QFETCH(QString, texto);
        QFETCH(int, i100);
        QFETCH(int, i4);
        QFETCH(int, r5);
        QFETCH(int, m16);
        QFETCH(QString, campo16);
        QFETCH(bool, mudou);
        // M16 is set to 7 through the monitor so the table and its field start equal. The spy is
        // created afterwards, so this write is not counted.
        sim_->monitor.escreve_campo(16, "7");
        QCOMPARE(sim_->tabelas.mem_m[16], 7);
        Cliente c(pasta_);
        QVERIFY(conecta(c));
        QSignalSpy mudancas(&sim_->ponte, &PonteDde::tabelas_mudaram);
        // The poke is acknowledged even in rows where nothing changes.
        QVERIFY(c.poke(item.toStdString(), texto.toStdString()));
        const auto& t = sim_->tabelas;
        QCOMPARE(int(t.bits_i[100]), i100);
        QCOMPARE(int(t.bits_i[4]), i4);
        QCOMPARE(int(t.bits_r[5]), r5);
        QCOMPARE(t.mem_m[16], m16);
        // The monitor's field follows a poked memory, as the "M16 350" row shows.
        QCOMPARE(QString::fromStdString(sim_->monitor.campo(16)), campo16);
        QCOMPARE(mudancas.count(), mudou ? 1 : 0);
        // The poked text is the item's own text, bad values too, as DDE keeps it.
        QCOMPARE(c.request(item.toStdString()).value_or("?"), texto.toStdString() + "\r\n");
        // The conversation goes on.
        QVERIFY(c.poke("I1", "1"));
        // A later valid poke still lands, even after a rejected value.
        QVERIFY(t.bits_i[1]);
    }

    void aSecondKorvel1GoesOnWithoutABridgeAndAStaleSocketIsReplaced() {
        Simulacao outra(pasta_);
        // A second bridge on the same folder does not start. inicia returns a warning rather than
        // an empty result, and the bridge stays inactive.
        const auto aviso = outra.ponte.inicia();
        QVERIFY(aviso);
        QVERIFY2(aviso->texto.find("já está em execução") != std::string::npos, aviso->texto.c_str());
        QVERIFY(!outra.ponte.ativa());
        // Publishing on the inactive bridge leaves the first server's enviadde empty.
        outra.ponte.publica("10"); // goes nowhere, changes nothing of the first
        QCOMPARE(*sim_->ponte.servidor().texto(item_enviadde), std::string());

        // The first dies without cleaning up: a socket file nobody listens on.
        const std::string caminho = sim_->ponte.servidor().caminho();
        // The first simulation is destroyed before the socket is bound, so its path is free. bind
        // then recreates the file with nobody listening.
        sim_.reset();
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        // a was zero-initialised and strncpy copies at most size - 1 bytes, so sun_path stays
        // terminated.
        std::strncpy(a.sun_path, caminho.c_str(), sizeof(a.sun_path) - 1);
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)), 0);
        ::close(fd);
        // Closing the descriptor leaves the socket file on disk.
        QVERIFY(QFile::exists(QString::fromStdString(caminho)));
        Simulacao nova(pasta_);
        // The new bridge starts on the stale path with no error, and clients reach it.
        QVERIFY(!nova.ponte.inicia());
        Cliente c(pasta_);
        QVERIFY(conecta(c));
    }

    // Another user's link stands where the socket folder should be. The bridge stays away from it;
    // every switch-on says so once, naming the folder, its owner and the variable, and runs.
    void aFolderTakenByAnotherIsToldAtEverySwitchOn() {
        const std::string tomada = dir_->path().toStdString() + "/tomada";
        // The symlink tomada points at the temporary dir itself.
        QVERIFY(QFile::link(dir_->path(), QString::fromStdString(tomada)));
        Simulacao outra(tomada);
        QCOMPARE(outra.ponte.inicia(), std::nullopt); // nothing at start-up: told when it matters
        QVERIFY(!outra.ponte.ativa());
        const std::string explicacao =
            korvel::ponte::explica_pasta(*korvel::ponte::prepara_pasta(tomada, true));
        QVERIFY2(explicacao.find(tomada + ", não é uma pasta") != std::string::npos &&
                     explicacao.find(korvel::ponte::variavel_pasta) != std::string::npos,
                 explicacao.c_str());
        // The expected message has the explanation as its text, an empty second field and the
        // warning box type.
        const korvel::Mensagem aviso{explicacao, {}, korvel::TipoCaixa::aviso};
        // Two rounds show that the warning comes back at each switch-on, not just the first.
        for (int vez = 0; vez < 2; ++vez) {
            const Comutacao liga = outra.varredura.SpeedButton11Click();
            QVERIFY(liga.ligou);
            QCOMPARE(liga.mensagens, std::vector<korvel::Mensagem>{aviso});
            for (int i = 0; i < 3; ++i) {
                const ResultadoVarredura r = outra.varredura.tick();
                QVERIFY(r.executou);
                QVERIFY(r.mensagens.empty());
            }
            // Switching off brings no messages, and neither do the ticks while running.
            QVERIFY(outra.varredura.SpeedButton11Click().mensagens.empty());
            // One tick after switching off, before the next round switches on again.
            outra.varredura.tick();
        }
        // The link and what it points to are as they were.
        QCOMPARE(QFile::symLinkTarget(QString::fromStdString(tomada)), dir_->path());
    }

    // A simulator as a second process: links "enviadde", pokes I1 and sees Q1 of a compiled
    // I1 -> Q1 program go on.
    void aSimulatorInAnotherProcessSeesQ1() {
        // Rung 1 holds contact I1 in the first cell and coil Q1 in the last.
        korvel::compiler::teste::linha(sim_->programa, 1, {"I1", "-", "-", "-", "-", "-", "Q1"});
        // Model 47 (an ATmega644P) holds every operand range the simulation knows.
        const auto r = korvel::compiler::compila(sim_->programa, 47);
        QVERIFY2(!r.erro, r.erro ? r.erro->mensagem.texto.c_str() : "");
        // The scan runs the compiled expressions for the same model they were compiled for.
        sim_->varredura.carrega(r.expressoes, 47);
        sim_->liga();
        QTimer timer1;
        // Ticks every 50 ms from the event loop. The QTRY wait below spins that loop, so the scan
        // runs while the other process works.
        timer1.setInterval(50);
        QObject::connect(&timer1, &QTimer::timeout, [this] { sim_->varredura.tick(); });
        timer1.start();

        QProcess p;
        // PONTE_CLIENTE_TESTE is the helper's path from the build. It waits for an enviadde text
        // "01", where R1 is 0 and Q1 is 1, the first bit pair. Its own limit is 10000 ms.
        p.start(PONTE_CLIENTE_TESTE, {"--pasta", QString::fromStdString(pasta_), "--advise", "enviadde",
                                      "--poke", "I1=1", "--ate", "01", "--tempo", "10000"});
        QVERIFY(p.waitForStarted());
        // 15 s, more than the helper's 10 s limit.
        QTRY_VERIFY_WITH_TIMEOUT(p.state() == QProcess::NotRunning, 15000);
        const QString saida = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(p.exitCode() == 0, qPrintable(saida));
        QVERIFY2(saida.contains("poke I1 ok\n") && saida.contains("dados enviadde 01"), qPrintable(saida));
        QVERIFY(sim_->tabelas.bits_i[1] && sim_->tabelas.bits_q[1]);
    }

    void simulationsMenuOpensTheProgramWithoutArguments() {
        const QString raiz = dir_->path();
        QVERIFY(QDir(raiz).mkpath("simuladores_processo"));
        const QString marca = raiz + "/iniciado";
        const QString programa = raiz + "/simuladores_processo/tank_level";
        {
            QFile f(programa);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The script writes the argument count to a .tmp file and renames it. The marker
            // appears only once it is complete.
            f.write(
                ("#!/bin/sh\necho \"$#\" > '" + marca + ".tmp' && mv '" + marca + ".tmp' '" + marca + "'\n")
                    .toUtf8());
        }
        QVERIFY(QFile::setPermissions(programa, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        QWidget janela;
        for (const auto& e : entradas_simuladores) {
            // Each action is a child of janela, named after its entry, so the menu wiring and
            // findChild can find it by name.
            auto* a = new QAction(QString::fromUtf8(e.titulo), &janela);
            a->setObjectName(QString::fromLatin1(e.acao));
        }
        // The lambda supplies the root under which simuladores_processo is looked up.
        qt::liga_menu_simulacoes(janela, [&] { return std::filesystem::path(raiz.toStdString()); });

        // Absent programs start nothing and report nothing.
        for (const char* nome : {"abre_crate_filler", "Action5"})
            janela.findChild<QAction*>(nome)->trigger();
        // abre_simulador gives a falsy result for an entry whose program is absent.
        QVERIFY(!qt::abre_simulador(raiz.toStdString(), *entrada_da_acao("Action5")));

        janela.findChild<QAction*>("abre_tank_level")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marca), 10000);
        QFile f(marca);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // "0" is $#, the number of arguments the program got.
        QCOMPARE(f.readAll().trimmed(), QByteArray("0"));
    }
};

QTEST_MAIN(TestePonteItens)
#include "test_ponte_itens.moc"
