// Korvel1 and tank_level as two processes. The main window simulates a level control written for
// the tank: "Liga" starts filling (Q2), the high sensor I3 stops it and starts the pump (Q1), the
// low sensor I4 stops the pump. One cycle leaves the tank drained with I4 on and both outputs off.
// A private bridge folder per test.

#include "simulators/tank_level/qt/nomes_form1.h"
#include "tests/compiler/construtor.h"
#include "tests/simulators/dois_processos.h"

#include <QFileInfo>
#include <QProcess>
#include <QtTest>

using namespace korvel;
using teste::lugar;
using teste::pokes;
namespace nomes = simuladores::tank_level::qt::nomes_form1;

namespace {

QString legenda(const char* nome, const char* texto) {
    return QStringLiteral("legenda %1 %2\n").arg(nome, texto);
}

// What a failed wait shows: what the tank sent, its outputs as last received, and how it ended.
QString resumo(const QString& estado) {
    QStringList r;
    for (const QString& l : estado.split('\n'))
        if (l.startsWith("poke ") || l.startsWith("caixa ") || l.startsWith("saida ") ||
            l.startsWith(QStringLiteral("legenda %1 ").arg(nomes::texto_recebido)))
            r << l.left(80);
    return r.join(" | ");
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
        // Liga held for three seconds, after the tank's start-up: a scan of a loaded machine can stall
        // for over a second, and a shorter press would pass unseen, as on a controller.
        QVERIFY(
            d.roteiro(QStringLiteral("1000 %1 pressiona\n4000 %1 solta\n").arg(nomes::botoes[0]).toUtf8()));
        QVERIFY(d.inicia());

        // I1 --( S Q2 )    I3 --( R Q2 )    I3 --( S Q1 )    I4 --( R Q1 )
        auto& ladder = d.programa();
        compiler::teste::linha(ladder, 1, {"I1", "-", "-", "-", "-", "-", "S:Q2"});
        compiler::teste::linha(ladder, 2, {"I3", "-", "-", "-", "-", "-", "R:Q2"});
        compiler::teste::linha(ladder, 3, {"I3", "-", "-", "-", "-", "-", "S:Q1"});
        compiler::teste::linha(ladder, 4, {"I4", "-", "-", "-", "-", "-", "R:Q1"});
        QVERIFY(d.simula());

        QVERIFY(d.abre("tank_level"));
        // Filled to the high sensor (about 13 s), then pumped down to the low one (about 13 s). A
        // timed-out wait goes on twice as long before it reports, within the test function's limit.
        QTRY_VERIFY2_WITH_TIMEOUT(pokes(d.estado(), {"I4"}).contains("I4 1"), qPrintable(resumo(d.estado())),
                                  75000);
        // The pump and the valve show off once Korvel1 has read I4.
        QTRY_VERIFY2_WITH_TIMEOUT(d.estado().contains(legenda(nomes::saidas[0], "0")) &&
                                      d.estado().contains(legenda(nomes::saidas[1], "0")),
                                  qPrintable(resumo(d.estado())), 30000);
        const QString agora = d.estado();
        QCOMPARE(pokes(agora, {"I3", "I4"}), (QStringList{"I3 0", "I4 0", "I3 1", "I3 0", "I4 1"}));
        QCOMPARE(pokes(agora, {"I1", "I2"}), (QStringList{"I1 1", "I1 0"}));
        QVERIFY(agora.contains(legenda(nomes::entradas[3], "1")));
        QVERIFY(agora.contains(QStringLiteral("figura %1 vermelho\n").arg(nomes::lampada_i4)));
        QVERIFY(agora.contains(QStringLiteral("figura %1 preto\n").arg(nomes::lampada_i3)));
        QVERIFY(!agora.contains(QStringLiteral("visivel %1\n").arg(nomes::jorro)));
        // Drained to 185 twips: the liquid 12 px high, its top at (4200 + 225 - 185) / 15.
        QCOMPARE(lugar(agora, nomes::liquido), QRect(170, 282, 144, 12));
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
