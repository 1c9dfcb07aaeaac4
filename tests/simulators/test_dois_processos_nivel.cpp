// Korvel1 and tank_level as two processes. The main window simulates a level control written for
// the tank: "Liga" starts filling (Q2), the high sensor I3 stops it and starts the pump (Q1), the
// low sensor I4 stops the pump. One cycle leaves the tank drained with I4 on and both outputs off.
// A private bridge folder per test.

#include "ide/compiler/compilador.h"
#include "ide/shell/partida.h"
#include "ide/simulation/qt/ponte_dde.h"
#include "simulators/ddeclient/roteiro.h"
#include "tests/compiler/construtor.h"
#include "tests/support/dialogos_roteiro.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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

// The program and its picture folder, as the installation leaves them.
bool instala(const QString& destino) {
    const QFileInfo programa(QStringLiteral(TANK_LEVEL));
    if (!QDir().mkpath(destino + "/figuras_bomba") ||
        !QFile::copy(programa.filePath(), destino + "/tank_level"))
        return false;
    const QDir figuras(programa.absolutePath() + "/figuras_bomba");
    const QStringList arquivos = figuras.entryList({"*.bmp"}, QDir::Files);
    if (arquivos.isEmpty()) return false;
    for (const QString& f : arquivos)
        if (!QFile::copy(figuras.filePath(f), destino + "/figuras_bomba/" + f)) return false;
    return true;
}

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
        QTemporaryDir raiz;
        QVERIFY(raiz.isValid());
        const QString r = raiz.path();
        QVERIFY(QDir(r).mkpath("p"));
        QVERIFY(QFile::setPermissions(r + "/p", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("KORVEL_PONTE_DIR", (r + "/p").toLocal8Bit());
        QVERIFY(instala(r + "/simuladores_processo"));
        const QString roteiro = r + "/roteiro";
        QVERIFY(escreve(roteiro, "# a short press of Liga\n0 Command1 pressiona\n300 Command1 solta\n"));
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

        // I1 --( S Q2 )    I3 --( R Q2 )    I3 --( S Q1 )    I4 --( R Q1 )
        auto& programa = partida.estado().programa;
        compiler::teste::linha(programa, 1, {"I1", "-", "-", "-", "-", "-", "S:Q2"});
        compiler::teste::linha(programa, 2, {"I3", "-", "-", "-", "-", "-", "R:Q2"});
        compiler::teste::linha(programa, 3, {"I3", "-", "-", "-", "-", "-", "S:Q1"});
        compiler::teste::linha(programa, 4, {"I4", "-", "-", "-", "-", "-", "R:Q1"});
        const auto c = compiler::compila(programa, 47);
        QVERIFY(!c.erro);
        partida.varredura().carrega(c.expressoes);
        QAbstractButton* simul = partida.form1().botao(QStringLiteral("SpeedButton11"));
        simul->setEnabled(true);
        simul->click();
        QVERIFY(partida.estado().simulando);

        partida.form1().acao(QStringLiteral("abre_tank_level"))->trigger();
        // Filled to the high sensor (about 13 s), then pumped down to the low one (about 13 s).
        QTRY_VERIFY_WITH_TIMEOUT(pokes(le(estado), {"I4"}).contains("I4 1"), 150000);
        // The pump stops once Korvel1 has read I4.
        QTRY_VERIFY_WITH_TIMEOUT(le(estado).contains("legenda Label1 0\n"), 30000);
        const QString agora = le(estado);
        QCOMPARE(pokes(agora, {"I3", "I4"}), (QStringList{"I3 0", "I4 0", "I3 1", "I3 0", "I4 1"}));
        QCOMPARE(pokes(agora, {"I1", "I2"}), (QStringList{"I1 1", "I1 0"}));
        QVERIFY(agora.contains("legenda Label3 0\n"));
        QVERIFY(agora.contains("legenda Label21 1\n"));
        QVERIFY(agora.contains("figura Shape11 vermelho\n"));
        QVERIFY(agora.contains("figura Shape4 preto\n"));
        QVERIFY(!agora.contains("visivel Picture4\n"));
        // Drained to 185 twips: the liquid 12 px high, its top at (4200 + 225 - 185) / 15.
        QVERIFY(agora.contains("lugar Picture1 170 282 144 12\n"));
        QVERIFY(!partida.estado().tabelas.bits_q[1]);
        QVERIFY(!partida.estado().tabelas.bits_q[2]);
        QVERIFY(partida.estado().tabelas.bits_i[4]);

        simul->click();
        QVERIFY(!partida.estado().simulando);
        QTRY_VERIFY_WITH_TIMEOUT(le(estado).contains("saida 0\n"), 90000);
        QVERIFY(dialogos.registros.empty());
        if (ponte) ponte->encerra();
    }

    void withoutKorvel1TankLevelShowsTheMessageAndEnds() {
        QTemporaryDir raiz;
        const QString r = raiz.path();
        QVERIFY(QDir(r).mkpath("p"));
        QVERIFY(QFile::setPermissions(r + "/p", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QString roteiro = r + "/roteiro";
        // The box stays open a while, so its state can be read.
        QVERIFY(escreve(roteiro, "1500 caixa OK\n"));
        QProcess tank;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("KORVEL_PONTE_DIR", r + "/p");
        env.insert(simuladores::variavel_roteiro, roteiro);
        tank.setProcessEnvironment(env);
        tank.start(QStringLiteral(TANK_LEVEL), {});
        QTRY_VERIFY_WITH_TIMEOUT(
            le(roteiro + ".estado").contains("caixa tank_level | Servidor DDE não encontrado\n"), 60000);
        QVERIFY(tank.waitForFinished(60000));
        QCOMPARE(tank.exitStatus(), QProcess::NormalExit);
        QCOMPARE(tank.exitCode(), 1);
        const QString estado = le(roteiro + ".estado");
        QVERIFY(estado.contains("saida 1\n"));
        QVERIFY(!estado.contains("poke "));
        QVERIFY(tank.readAllStandardError().contains("Servidor DDE não encontrado"));
    }
};

QTEST_MAIN(TesteDoisProcessosNivel)
#include "test_dois_processos_nivel.moc"
