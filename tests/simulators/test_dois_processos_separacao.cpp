// Korvel1 and crate_sorter as two processes: the main window simulates a small sorting program (small
// boxes down to the lower exit, big ones up to the upper exit, one box), crate_sorter starts from the
// "&Simulações" menu, box 1 (small) is carried down and pushed onto the lower exit belt, and switching
// the simulation off ends crate_sorter with exit code 0. A private bridge folder per test.

#include "simulators/crate_sorter/qt/nomes_form1.h"
#include "tests/compiler/construtor.h"
#include "tests/simulators/dois_processos.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QtTest>

using namespace korvel;
using teste::lugar;
namespace nomes = simuladores::crate_sorter::qt::nomes_form1;

class TesteDoisProcessosSeparacao : public QObject {
    Q_OBJECT
private slots:
    void aSmallBoxIsCarriedDownAndPushedOntoTheLowerExit() {
        teste::DoisProcessos d;
        QVERIFY(d.pronto());
        const QString programa = QStringLiteral(CRATE_SORTER);
        QVERIFY(d.instala(programa, QFileInfo(programa).absolutePath() + "/separador_caixas"));
        QVERIFY(d.roteiro("# no user events: the program runs the plant\n"));
        QVERIFY(d.inicia());

        // R1: a box came onto the elevator; R2: it is big; R3/R4: it reached the lower/upper level.
        auto& p = d.programa();
        compiler::teste::linha(p, 1, {"/R1", "/I7", "-", "-", "-", "-", "Q1"});
        compiler::teste::linha(p, 2, {"I7", "-", "-", "-", "-", "-", "S:R1"});
        compiler::teste::linha(p, 3, {"I3", "I4", "-", "-", "-", "-", "S:R2"});
        compiler::teste::linha(p, 4, {"R1", "/R2", "/R3", "-", "-", "-", "Q5"});
        compiler::teste::linha(p, 5, {"I5", "-", "-", "-", "-", "-", "S:R3"});
        compiler::teste::linha(p, 6, {"I5", "-", "-", "-", "-", "-", "Q7"});
        compiler::teste::linha(p, 7, {"R1", "R2", "/R4", "-", "-", "-", "Q6"});
        compiler::teste::linha(p, 8, {"I6", "-", "-", "-", "-", "-", "S:R4"});
        compiler::teste::linha(p, 9, {"I6", "-", "-", "-", "-", "-", "Q4"});
        compiler::teste::linha(p, 10, {"R3", "-", "-", "-", "-", "-", "Q3"});
        compiler::teste::linha(p, 11, {"R4", "-", "-", "-", "-", "-", "Q2"});
        QVERIFY(d.simula());

        QVERIFY(d.abre("crate_sorter"));
        // Box 1 leaves the pusher on the lower exit belt (top 5750, left past 7665).
        QTRY_VERIFY_WITH_TIMEOUT(lugar(d.estado(), nomes::caixa(1)).x() > 7700 / 15, 180000);
        const QString agora = d.estado();
        QCOMPARE(lugar(agora, nomes::caixa(1)).y(), 5750 / 15);
        QVERIFY2(agora.contains(QRegularExpression("poke I7 1\\n(.*\\n)*poke I5 1\\npoke I5 0\\n")),
                 qPrintable(agora));
        QVERIFY(!agora.contains("poke I6 1"));
        // Small: the size sensors in turn, never together.
        QVERIFY(agora.contains("poke I3 1\npoke I3 0\npoke I4 1\npoke I4 0\n"));
        QVERIFY(
            agora.contains(QStringLiteral("visivel %1\n").arg(nomes::marca_baixa))); // the lower belt runs
        QVERIFY(!agora.contains("caixa "));
        const auto& t = d.tabelas();
        QVERIFY(t.bits_r[1] && !t.bits_r[2] && t.bits_r[3] && !t.bits_r[4]);
        QVERIFY(t.bits_q[3] && !t.bits_q[1] && !t.bits_q[5] && !t.bits_q[7]);

        QVERIFY(d.para_simulacao());
        QTRY_VERIFY_WITH_TIMEOUT(d.estado().contains("saida 0\n"), 90000);
        QVERIFY(d.dialogos.registros.empty());
    }
};

QTEST_MAIN(TesteDoisProcessosSeparacao)
#include "test_dois_processos_separacao.moc"
