// Korvel1 and crate_filler as two processes: the main window simulates a filler program (run the
// conveyor until a box is present, fill it until it is full, run the conveyor until the box has gone,
// and again), crate_filler starts from the "&Simulações" menu, and one box cycle later a full box has
// left, the next one stands at the filler and nothing spilled. Switching the simulation off ends
// crate_filler with exit code 0. A private bridge folder per test.

#include "simulators/crate_filler/qt/nomes_form1.h"
#include "tests/compiler/construtor.h"
#include "tests/simulators/dois_processos.h"

#include <QProcess>
#include <QtTest>

using namespace korvel;
using teste::lugar;
using teste::pokes;
namespace nomes = simuladores::crate_filler::qt::nomes_form1;

class TesteDoisProcessosEnchimento : public QObject {
    Q_OBJECT
private slots:
    void aFillerProgramFillsABoxAndBringsTheNextWithoutSpilling() {
        teste::DoisProcessos d;
        QVERIFY(d.pronto());
        QVERIFY(d.instala(QStringLiteral(CRATE_FILLER), QStringLiteral(CRATE_FILLER_FIGURAS)));
        // No user events: the script only asks for the state file.
        QVERIFY(d.roteiro("# the plant runs on its own\n"));
        QVERIFY(d.inicia());

        // R1 remembers a full box until it has left the box-present sensor:
        //   I3 sets R1, no I4 resets it; fill (Q3) a present box that is neither done nor full;
        //   run the conveyor (Q4) with no box present or a done one, stop it for a box to fill.
        auto& prog = d.programa();
        compiler::teste::linha(prog, 1, {"I3", "-", "-", "-", "-", "-", "S:R1"});
        compiler::teste::linha(prog, 2, {"/I4", "-", "-", "-", "-", "-", "R:R1"});
        compiler::teste::linha(prog, 3, {"I4", "/R1", "/I3", "-", "-", "-", "Q3"});
        compiler::teste::linha(prog, 4, {"/I4", "-", "-", "-", "-", "-", "S:Q4"});
        compiler::teste::linha(prog, 5, {"R1", "-", "-", "-", "-", "-", "S:Q4"});
        compiler::teste::linha(prog, 6, {"I4", "/R1", "-", "-", "-", "-", "R:Q4"});
        QVERIFY(d.simula());

        QVERIFY(d.abre("crate_filler"));
        // Box 1 arrives, fills, leaves; box 2 arrives (about 500 ticks of 30 ms).
        const QStringList ciclo{"I4 1", "I3 1", "I3 0", "I4 0", "I4 1"};
        QTRY_VERIFY_WITH_TIMEOUT(pokes(d.estado()).size() >= ciclo.size(), 120000);
        const QString depois = d.estado();
        QCOMPARE(pokes(depois).mid(0, ciclo.size()), ciclo);
        QVERIFY(!depois.contains("\ncaixa "));
        // Box 2 stands at the filler with the filler open.
        QTRY_VERIFY_WITH_TIMEOUT(d.tabelas().bits_q[3] && !d.tabelas().bits_q[4], 20000);

        QVERIFY(d.para_simulacao());
        QTRY_VERIFY_WITH_TIMEOUT(d.estado().contains("saida 0\n"), 90000);
        const QString fim = d.estado();
        // Nothing on the floor: the spill is still its first line of 15 twips.
        QCOMPARE(lugar(fim, nomes::derrame).height(), 1);
        QVERIFY(!fim.contains("\ncaixa "));
        QVERIFY(d.dialogos.registros.empty());
    }

    void withoutKorvel1CrateFillerShowsTheMessageAndExitsOne() {
        teste::DoisProcessos d;
        QVERIFY(d.pronto());
        QVERIFY(d.roteiro("0 caixa OK\n"));
        QProcess programa;
        programa.setProcessEnvironment(d.ambiente());
        programa.start(QStringLiteral(CRATE_FILLER), {});
        QVERIFY(programa.waitForFinished(60000));
        QCOMPARE(programa.exitStatus(), QProcess::NormalExit);
        QCOMPARE(programa.exitCode(), 1);
        const QString estado = d.estado();
        QVERIFY(estado.contains("saida 1\n"));
        QVERIFY(!estado.contains("poke "));
        QVERIFY(programa.readAllStandardError().contains("Servidor DDE não encontrado"));
    }
};

QTEST_MAIN(TesteDoisProcessosEnchimento)
#include "test_dois_processos_enchimento.moc"
