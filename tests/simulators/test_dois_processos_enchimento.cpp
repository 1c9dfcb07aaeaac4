// Korvel1 and crate_filler as two processes: the main window simulates a filler program (run the
// conveyor until a box is present, fill it until it is full, run the conveyor until the box has gone,
// and again), crate_filler starts from the "&Simulações" menu, and one box cycle later a full box has
// left, the next one stands at the filler and nothing spilled. Switching the simulation off ends
// crate_filler with exit code 0. A private bridge folder per test.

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
#include <QProcess>
#include <QRegularExpression>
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

// The pokes of the state file, in order, as "I4=1".
QStringList pokes(const QString& estado) {
    QStringList r;
    static const QRegularExpression linha(QStringLiteral("^poke (\\S+) (\\S+)$"),
                                          QRegularExpression::MultilineOption);
    for (auto m = linha.globalMatch(estado); m.hasNext();) {
        const auto c = m.next();
        r << c.captured(1) + "=" + c.captured(2);
    }
    return r;
}

// A shown control's place in the state file: x, y, width, height in pixels.
QRect lugar(const QString& estado, const QString& nome) {
    const QRegularExpression linha(
        QStringLiteral("^lugar %1 (-?\\d+) (-?\\d+) (\\d+) (\\d+)$").arg(QRegularExpression::escape(nome)),
        QRegularExpression::MultilineOption);
    const auto m = linha.match(estado);
    if (!m.hasMatch()) return {};
    return QRect(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
}

bool copia_pasta(const QString& de, const QString& para) {
    if (!QDir().mkpath(para)) return false;
    for (const QString& f : QDir(de).entryList(QDir::Files))
        if (!QFile::copy(de + "/" + f, para + "/" + f)) return false;
    return true;
}

} // namespace

class TesteDoisProcessosEnchimento : public QObject {
    Q_OBJECT
private slots:
    void aFillerProgramFillsABoxAndBringsTheNextWithoutSpilling() {
        QTemporaryDir raiz;
        QVERIFY(raiz.isValid());
        const QString r = raiz.path();
        QVERIFY(QDir(r).mkpath("p"));
        QVERIFY(QFile::setPermissions(r + "/p", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("KORVEL_PONTE_DIR", (r + "/p").toLocal8Bit());
        const QString instalado = r + "/simuladores_processo";
        QVERIFY(QDir(r).mkpath("simuladores_processo"));
        QVERIFY(QFile::copy(QStringLiteral(CRATE_FILLER), instalado + "/crate_filler"));
        QVERIFY(copia_pasta(QStringLiteral(CRATE_FILLER_FIGURAS), instalado + "/figuras_sis_enchimento"));
        // No user events: the script only asks for the state file.
        const QString roteiro = r + "/roteiro";
        QVERIFY(escreve(roteiro, "# the plant runs on its own\n"));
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

        // R1 remembers a full box until it has left the box-present sensor:
        //   I3 sets R1, no I4 resets it; fill (Q3) a present box that is neither done nor full;
        //   run the conveyor (Q4) with no box present or a done one, stop it for a box to fill.
        auto& prog = partida.estado().programa;
        compiler::teste::linha(prog, 1, {"I3", "-", "-", "-", "-", "-", "S:R1"});
        compiler::teste::linha(prog, 2, {"/I4", "-", "-", "-", "-", "-", "R:R1"});
        compiler::teste::linha(prog, 3, {"I4", "/R1", "/I3", "-", "-", "-", "Q3"});
        compiler::teste::linha(prog, 4, {"/I4", "-", "-", "-", "-", "-", "S:Q4"});
        compiler::teste::linha(prog, 5, {"R1", "-", "-", "-", "-", "-", "S:Q4"});
        compiler::teste::linha(prog, 6, {"I4", "/R1", "-", "-", "-", "-", "R:Q4"});
        const auto c = compiler::compila(prog, 47);
        QVERIFY(!c.erro);
        partida.varredura().carrega(c.expressoes);
        QAbstractButton* simul = partida.form1().botao(QStringLiteral("SpeedButton11"));
        simul->setEnabled(true);
        simul->click();
        QVERIFY(partida.estado().simulando);

        partida.form1().acao(QStringLiteral("abre_crate_filler"))->trigger();
        // Box 1 arrives, fills, leaves; box 2 arrives (about 500 ticks of 30 ms).
        const QStringList ciclo{"I4=1", "I3=1", "I3=0", "I4=0", "I4=1"};
        QTRY_VERIFY_WITH_TIMEOUT(pokes(le(estado)).size() >= ciclo.size(), 120000);
        const QString depois = le(estado);
        QCOMPARE(pokes(depois).mid(0, ciclo.size()), ciclo);
        QVERIFY(!depois.contains("\ncaixa "));
        // Box 2 stands at the filler with the filler open.
        QTRY_VERIFY_WITH_TIMEOUT(partida.estado().tabelas.bits_q[3] && !partida.estado().tabelas.bits_q[4],
                                 20000);

        simul->click();
        QTRY_VERIFY_WITH_TIMEOUT(le(estado).contains("saida 0\n"), 90000);
        const QString fim = le(estado);
        // Nothing on the floor: the spill is still its first line of 15 twips.
        QCOMPARE(lugar(fim, "Picture14").height(), 1);
        QVERIFY(!fim.contains("\ncaixa "));
        QVERIFY(dialogos.registros.empty());
        if (ponte) ponte->encerra();
    }

    void withoutKorvel1CrateFillerShowsTheMessageAndExitsOne() {
        QTemporaryDir raiz;
        const QString r = raiz.path();
        QVERIFY(QDir(r).mkpath("p"));
        QVERIFY(QFile::setPermissions(r + "/p", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QString roteiro = r + "/roteiro";
        QVERIFY(escreve(roteiro, "0 caixa OK\n"));
        QProcess programa;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("KORVEL_PONTE_DIR", r + "/p");
        env.insert(simuladores::variavel_roteiro, roteiro);
        programa.setProcessEnvironment(env);
        programa.start(QStringLiteral(CRATE_FILLER), {});
        QVERIFY(programa.waitForFinished(60000));
        QCOMPARE(programa.exitStatus(), QProcess::NormalExit);
        QCOMPARE(programa.exitCode(), 1);
        const QString estado = le(roteiro + ".estado");
        QVERIFY(estado.contains("saida 1\n"));
        QVERIFY(!estado.contains("poke "));
        QVERIFY(programa.readAllStandardError().contains("Servidor DDE não encontrado"));
    }
};

QTEST_MAIN(TesteDoisProcessosEnchimento)
#include "test_dois_processos_enchimento.moc"
