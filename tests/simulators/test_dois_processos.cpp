// Korvel1 and io_panel as two processes: the main window simulates I1 -> Q1, io_panel starts from the
// "&Simulações" menu, its test script presses switch I1, lamp Q1 lights, and switching the simulation
// off ends io_panel with exit code 0. A private bridge folder per test.

#include "ponte/qt/servidor.h"
#include "simulators/io_panel/qt/nomes_form1.h"
#include "tests/compiler/construtor.h"
#include "tests/simulators/dois_processos.h"

#include <QProcess>
#include <QtTest>

using namespace korvel;
namespace nomes = simuladores::io_panel::qt::nomes_form1;

class TesteDoisProcessos : public QObject {
    Q_OBJECT
private slots:
    // The script is written before inicia so that io_panel, started later from the menu, picks it
    // up. The ladder line is compiled and the simulation runs before io_panel opens. Everything
    // after that is read from io_panel's state file, which it appends as it reports.
    void switchI1LightsQ1AndSwitchingOffEndsIoPanel() {
        teste::DoisProcessos d;
        QVERIFY(d.pronto());
        QVERIFY(d.instala(QStringLiteral(IO_PANEL)));
        QVERIFY(d.roteiro(
            QStringLiteral("# hold I1 down\n0 %1 pressiona\n").arg(nomes::chaves_soltas[0]).toUtf8()));
        QVERIFY(d.inicia());

        // I1 ---| |------( Q1 ), compiled for the scan only.
        compiler::teste::linha(d.programa(), 1, {"I1", "-", "-", "-", "-", "-", "Q1"});
        QVERIFY(d.simula());

        QVERIFY(d.abre("io_panel"));
        // Lamp Q1 lit on io_panel's window.
        QTRY_VERIFY_WITH_TIMEOUT(
            d.estado().contains(QStringLiteral("visivel %1\n").arg(nomes::lampadas_acesas[0])), 90000);
        const QString agora = d.estado();
        QVERIFY(agora.contains("poke I1 1\n"));
        QVERIFY(agora.contains(
            QStringLiteral("figura %1 %2\n").arg(nomes::chaves_soltas[0], nomes::chaves_pressionadas[0])));
        // Korvel1's own Q table shows the output that the poke drove.
        QVERIFY(d.tabelas().bits_q[1]);

        QVERIFY(d.para_simulacao());
        // Switching the simulation off must end io_panel by itself with exit code 0.
        QTRY_VERIFY_WITH_TIMEOUT(d.estado().contains("saida 0\n"), 90000);
        QVERIFY(d.dialogos.registros.empty());
    }

    // No server runs in the bridge folder, so io_panel cannot link. The script answers its box
    // with OK at once, and io_panel exits with code 1 without poking.
    void withoutKorvel1IoPanelShowsTheMessageAndExitsOne() {
        teste::DoisProcessos d;
        QVERIFY(d.pronto());
        QVERIFY(d.roteiro("0 caixa OK\n"));
        QProcess io_panel;
        io_panel.setProcessEnvironment(d.ambiente());
        io_panel.start(QStringLiteral(IO_PANEL), {});
        QVERIFY(io_panel.waitForFinished(60000));
        QCOMPARE(io_panel.exitStatus(), QProcess::NormalExit);
        QCOMPARE(io_panel.exitCode(), 1);
        const QString estado = d.estado();
        QVERIFY(estado.contains("saida 1\n"));
        QVERIFY(!estado.contains("poke "));
        QVERIFY(io_panel.readAllStandardError().contains("Servidor DDE não encontrado"));
    }

    void closingTheWindowEndsIoPanelWithExitZero() {
        teste::DoisProcessos d;
        QVERIFY(d.pronto());
        // A server started by the test in the bridge folder stands in for Korvel1's, with enviadde
        // set to "01". inicia returning false is success here.
        ponte::OpcoesServidor o;
        o.pasta = d.pasta_ponte().toStdString();
        ponte::Servidor servidor("Korvel1", "Editor LADDER >>> KORVEL1", o);
        servidor.cria_item("enviadde", "01");
        for (const char* item : {"I1", "I2", "I3", "I4", "I5", "I6", "I7", "I8", "M15", "M16"})
            servidor.cria_item(item, "0");
        QVERIFY(!servidor.inicia());
        QVERIFY(
            d.roteiro(QStringLiteral("0 %1 clica\n0 janela fecha\n").arg(nomes::chaves_soltas[1]).toUtf8()));
        QProcess io_panel;
        io_panel.setProcessEnvironment(d.ambiente());
        io_panel.start(QStringLiteral(IO_PANEL), {});
        QTRY_VERIFY_WITH_TIMEOUT(io_panel.state() == QProcess::NotRunning, 60000);
        QCOMPARE(io_panel.exitCode(), 0);
        const QString estado = d.estado();
        // A click is a poke of 1 then 0, both written before the exit line.
        QVERIFY(estado.contains("poke I2 1\npoke I2 0\nsaida 0\n"));
        // The current outputs reached the lamps before the window closed.
        QVERIFY(estado.contains(QStringLiteral("legenda %1 01\\r\\n\n").arg(nomes::texto_recebido)));
        QCOMPARE(*servidor.texto("I2"), std::string("0"));
    }
};

QTEST_MAIN(TesteDoisProcessos)
#include "test_dois_processos.moc"
