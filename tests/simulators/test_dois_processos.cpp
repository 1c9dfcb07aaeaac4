// Korvel1 and io_panel as two processes: the main window simulates I1 -> Q1, io_panel starts from the
// "&Simulações" menu, its test script presses switch I1, lamp Q1 lights, and switching the simulation
// off ends io_panel with exit code 0. A private bridge folder per test.

#include "ide/compiler/compilador.h"
#include "ide/shell/partida.h"
#include "ide/simulation/qt/ponte_dde.h"
#include "ponte/qt/servidor.h"
#include "simulators/ddeclient/roteiro.h"
#include "tests/compiler/construtor.h"
#include "tests/support/dialogos_roteiro.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace korvel;

namespace {

QString le(const QString& arquivo) {
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

bool escreve(const QString& arquivo, const QByteArray& texto) {
    QFile f(arquivo);
    return f.open(QIODevice::WriteOnly) && f.write(texto) == texto.size();
}

} // namespace

class TesteDoisProcessos : public QObject {
    Q_OBJECT
private slots:
    void switchI1LightsQ1AndSwitchingOffEndsIoPanel() {
        QTemporaryDir raiz;
        QVERIFY(raiz.isValid());
        const QString r = raiz.path();
        QVERIFY(QDir(r).mkpath("p"));
        QVERIFY(QFile::setPermissions(r + "/p", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("KORVEL_PONTE_DIR", (r + "/p").toLocal8Bit());
        QVERIFY(QDir(r).mkpath("simuladores_processo"));
        QVERIFY(QFile::copy(QStringLiteral(IO_PANEL), r + "/simuladores_processo/io_panel"));
        const QString roteiro = r + "/roteiro";
        QVERIFY(escreve(roteiro, "# hold I1 down\n0 Picture2 pressiona\n"));
        qputenv(simuladores::variavel_roteiro, roteiro.toLocal8Bit());
        const QString estado = roteiro + ".estado";

        teste::DialogosRoteiro dialogos;
        std::unique_ptr<simulation::qt::PonteDde> ponte;
        shell::PassosPartida passos;
        passos.cria_itens_dde = [&](shell::EstadoPrograma& e) {
            ponte = std::make_unique<simulation::qt::PonteDde>(e.tabelas, e.monitor);
            e.saida_dde = ponte.get();
            QVERIFY(!ponte->inicia());
        };
        shell::Partida partida(dialogos, r.toStdString(), std::move(passos), 1);
        partida.inicia();
        for (int i = 0; i < shell::Partida::ticks_para_montar; ++i)
            partida.Timer7Timer();
        QVERIFY(ponte && ponte->ativa());

        // I1 ---| |------( Q1 ), compiled for the scan only.
        compiler::teste::linha(partida.estado().programa, 1, {"I1", "-", "-", "-", "-", "-", "Q1"});
        const auto c = compiler::compila(partida.estado().programa, 47);
        QVERIFY(!c.erro);
        partida.varredura().carrega(c.expressoes);
        QAbstractButton* simul = partida.form1().botao(QStringLiteral("SpeedButton11"));
        simul->setEnabled(true);
        simul->click();
        QVERIFY(partida.estado().simulando);

        partida.form1().acao(QStringLiteral("abre_io_panel"))->trigger();
        // Lamp Q1 lit on io_panel's window.
        QTRY_VERIFY_WITH_TIMEOUT(le(estado).contains("visivel Picture21\n"), 90000);
        const QString agora = le(estado);
        QVERIFY(agora.contains("poke I1 1\n"));
        QVERIFY(agora.contains("figura Picture2 Picture12\n"));
        QVERIFY(partida.estado().tabelas.bits_q[1]);

        simul->click();
        QVERIFY(!partida.estado().simulando);
        QTRY_VERIFY_WITH_TIMEOUT(le(estado).contains("saida 0\n"), 90000);
        QVERIFY(dialogos.registros.empty());
        if (ponte) ponte->encerra();
    }

    void withoutKorvel1IoPanelShowsTheMessageAndExitsOne() {
        QTemporaryDir raiz;
        const QString r = raiz.path();
        QVERIFY(QDir(r).mkpath("p"));
        QVERIFY(QFile::setPermissions(r + "/p", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QString roteiro = r + "/roteiro";
        QVERIFY(escreve(roteiro, "0 caixa OK\n"));
        QProcess io_panel;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("KORVEL_PONTE_DIR", r + "/p");
        env.insert(simuladores::variavel_roteiro, roteiro);
        io_panel.setProcessEnvironment(env);
        io_panel.start(QStringLiteral(IO_PANEL), {});
        QVERIFY(io_panel.waitForFinished(60000));
        QCOMPARE(io_panel.exitStatus(), QProcess::NormalExit);
        QCOMPARE(io_panel.exitCode(), 1);
        const QString estado = le(roteiro + ".estado");
        QVERIFY(estado.contains("saida 1\n"));
        QVERIFY(!estado.contains("poke "));
        QVERIFY(io_panel.readAllStandardError().contains("Servidor DDE não encontrado"));
    }

    void closingTheWindowEndsIoPanelWithExitZero() {
        QTemporaryDir raiz;
        const QString r = raiz.path();
        ponte::OpcoesServidor o;
        o.pasta = (r + "/p").toStdString();
        ponte::Servidor servidor("Korvel1", "Editor LADDER >>> KORVEL1", o);
        servidor.cria_item("enviadde", "01");
        for (const char* item : {"I1", "I2", "I3", "I4", "I5", "I6", "I7", "I8", "M15", "M16"})
            servidor.cria_item(item, "0");
        QVERIFY(!servidor.inicia());
        const QString roteiro = r + "/roteiro";
        QVERIFY(escreve(roteiro, "0 Picture3 clica\n0 janela fecha\n"));
        QProcess io_panel;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("KORVEL_PONTE_DIR", r + "/p");
        env.insert(simuladores::variavel_roteiro, roteiro);
        io_panel.setProcessEnvironment(env);
        io_panel.start(QStringLiteral(IO_PANEL), {});
        QTRY_VERIFY_WITH_TIMEOUT(io_panel.state() == QProcess::NotRunning, 60000);
        QCOMPARE(io_panel.exitCode(), 0);
        const QString estado = le(roteiro + ".estado");
        QVERIFY(estado.contains("poke I2 1\npoke I2 0\nsaida 0\n"));
        // The current outputs reached the lamps before the window closed.
        QVERIFY(estado.contains("legenda Label1 01\\r\\n\n"));
        QCOMPARE(*servidor.texto("I2"), std::string("0"));
    }
};

QTEST_MAIN(TesteDoisProcessos)
#include "test_dois_processos.moc"
