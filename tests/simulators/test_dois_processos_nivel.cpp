// Korvel1 and tank_level as two processes. The main window simulates a level control written for
// the tank: "Liga" starts filling (Q2), the high sensor I3 stops it and starts the pump (Q1), the
// low sensor I4 stops the pump. One cycle leaves the tank drained with I4 on and both outputs off.
// A private bridge folder per test.

#include "tests/compiler/construtor.h"
#include "tests/simulators/dois_processos.h"

#include <QFileInfo>
#include <QProcess>
#include <QtTest>

using namespace korvel;

namespace {

// The poke lines of a state for the given items, in order.
QStringList pokes(const QString& estado, const QStringList& itens) {
    QStringList r;
    for (const QString& l : estado.split('\n'))
        if (l.startsWith("poke ") && itens.contains(l.section(' ', 1, 1))) r << l.mid(5);
    return r;
}

} // namespace

class TesteDoisProcessosNivel : public QObject {
    Q_OBJECT
private slots:
    void aLevelControlFillsToTheHighSensorAndDrainsToTheLowOne() {
        teste::DoisProcessos d;
        QVERIFY(d.pronto());
        const QString programa = QStringLiteral(TANK_LEVEL);
        QVERIFY(d.instala(programa, QFileInfo(programa).absolutePath() + "/figuras_bomba"));
        QVERIFY(d.roteiro("# a short press of Liga\n0 Command1 pressiona\n300 Command1 solta\n"));
        QVERIFY(d.inicia());

        // I1 --( S Q2 )    I3 --( R Q2 )    I3 --( S Q1 )    I4 --( R Q1 )
        auto& ladder = d.programa();
        compiler::teste::linha(ladder, 1, {"I1", "-", "-", "-", "-", "-", "S:Q2"});
        compiler::teste::linha(ladder, 2, {"I3", "-", "-", "-", "-", "-", "R:Q2"});
        compiler::teste::linha(ladder, 3, {"I3", "-", "-", "-", "-", "-", "S:Q1"});
        compiler::teste::linha(ladder, 4, {"I4", "-", "-", "-", "-", "-", "R:Q1"});
        QVERIFY(d.simula());

        QVERIFY(d.abre(QStringLiteral("abre_tank_level")));
        // Filled to the high sensor (about 13 s), then pumped down to the low one (about 13 s).
        QTRY_VERIFY_WITH_TIMEOUT(pokes(d.estado(), {"I4"}).contains("I4 1"), 150000);
        // The pump stops once Korvel1 has read I4.
        QTRY_VERIFY_WITH_TIMEOUT(d.estado().contains("legenda Label1 0\n"), 30000);
        const QString agora = d.estado();
        QCOMPARE(pokes(agora, {"I3", "I4"}), (QStringList{"I3 0", "I4 0", "I3 1", "I3 0", "I4 1"}));
        QCOMPARE(pokes(agora, {"I1", "I2"}), (QStringList{"I1 1", "I1 0"}));
        QVERIFY(agora.contains("legenda Label3 0\n"));
        QVERIFY(agora.contains("legenda Label21 1\n"));
        QVERIFY(agora.contains("figura Shape11 vermelho\n"));
        QVERIFY(agora.contains("figura Shape4 preto\n"));
        QVERIFY(!agora.contains("visivel Picture4\n"));
        // Drained to 185 twips: the liquid 12 px high, its top at (4200 + 225 - 185) / 15.
        QVERIFY(agora.contains("lugar Picture1 170 282 144 12\n"));
        QVERIFY(!d.tabelas().bits_q[1]);
        QVERIFY(!d.tabelas().bits_q[2]);
        QVERIFY(d.tabelas().bits_i[4]);

        QVERIFY(d.para_simulacao());
        QTRY_VERIFY_WITH_TIMEOUT(d.estado().contains("saida 0\n"), 90000);
        QVERIFY(d.dialogos.registros.empty());
    }

    void withoutKorvel1TankLevelShowsTheMessageAndEnds() {
        teste::DoisProcessos d;
        QVERIFY(d.pronto());
        // The box stays open a while, so its state can be read.
        QVERIFY(d.roteiro("1500 caixa OK\n"));
        QProcess tank;
        tank.setProcessEnvironment(d.ambiente());
        tank.start(QStringLiteral(TANK_LEVEL), {});
        QTRY_VERIFY_WITH_TIMEOUT(d.estado().contains("caixa tank_level | Servidor DDE não encontrado\n"),
                                 60000);
        QVERIFY(tank.waitForFinished(60000));
        QCOMPARE(tank.exitStatus(), QProcess::NormalExit);
        QCOMPARE(tank.exitCode(), 1);
        const QString estado = d.estado();
        QVERIFY(estado.contains("saida 1\n"));
        QVERIFY(!estado.contains("poke "));
        QVERIFY(tank.readAllStandardError().contains("Servidor DDE não encontrado"));
    }
};

QTEST_MAIN(TesteDoisProcessosNivel)
#include "test_dois_processos_nivel.moc"
