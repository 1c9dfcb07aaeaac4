// Korvel1 and crate_sorter as two processes: the main window simulates a small sorting program (small
// boxes down to the lower exit, big ones up to the upper exit, one box), crate_sorter starts from the
// "&Simulações" menu, box 1 (small) is carried down and pushed onto the lower exit belt, and switching
// the simulation off ends crate_sorter with exit code 0. A private bridge folder per test.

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

// The place of a shown control in a view state; (-1, -1) when it is not shown.
QPoint lugar(const QString& estado, const QString& nome) {
    const QRegularExpression re("^lugar " + QRegularExpression::escape(nome) +
                                    " (-?\\d+) (-?\\d+) \\d+ \\d+$",
                                QRegularExpression::MultilineOption);
    const auto m = re.match(estado);
    return m.hasMatch() ? QPoint(m.captured(1).toInt(), m.captured(2).toInt()) : QPoint(-1, -1);
}

} // namespace

class TesteDoisProcessosSeparacao : public QObject {
    Q_OBJECT
private slots:
    void aSmallBoxIsCarriedDownAndPushedOntoTheLowerExit() {
        QTemporaryDir raiz;
        QVERIFY(raiz.isValid());
        const QString r = raiz.path();
        QVERIFY(QDir(r).mkpath("p"));
        QVERIFY(QFile::setPermissions(r + "/p", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("KORVEL_PONTE_DIR", (r + "/p").toLocal8Bit());
        const QString destino = r + "/simuladores_processo";
        QVERIFY(QDir(destino).mkpath("separador_caixas"));
        QVERIFY(QFile::copy(QStringLiteral(CRATE_SORTER), destino + "/crate_sorter"));
        const QDir figuras(QFileInfo(QStringLiteral(CRATE_SORTER)).absolutePath() + "/separador_caixas");
        for (const QString& f : figuras.entryList(QDir::Files))
            QVERIFY(QFile::copy(figuras.filePath(f), destino + "/separador_caixas/" + f));
        const QString roteiro = r + "/roteiro";
        QVERIFY(escreve(roteiro, "# no user events: the program runs the plant\n"));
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

        // R1: a box came onto the elevator; R2: it is big; R3/R4: it reached the lower/upper level.
        auto& p = partida.estado().programa;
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
        const auto c = compiler::compila(p, 47);
        QVERIFY(!c.erro);
        partida.varredura().carrega(c.expressoes);
        QAbstractButton* simul = partida.form1().botao(QStringLiteral("SpeedButton11"));
        simul->setEnabled(true);
        simul->click();
        QVERIFY(partida.estado().simulando);

        partida.form1().acao(QStringLiteral("abre_crate_sorter"))->trigger();
        // Box 1 leaves the pusher on the lower exit belt (top 5750, left past 7665).
        QTRY_VERIFY_WITH_TIMEOUT(lugar(le(estado), "Picture21(1)").x() > 7700 / 15, 180000);
        const QString agora = le(estado);
        QCOMPARE(lugar(agora, "Picture21(1)").y(), 5750 / 15);
        QVERIFY2(agora.contains(QRegularExpression("poke I7 1\\n(.*\\n)*poke I5 1\\npoke I5 0\\n")),
                 qPrintable(agora));
        QVERIFY(!agora.contains("poke I6 1"));
        // Small: the size sensors in turn, never together.
        QVERIFY(agora.contains("poke I3 1\npoke I3 0\npoke I4 1\npoke I4 0\n"));
        QVERIFY(agora.contains("visivel Picture4\n")); // the lower belt's motor
        QVERIFY(!agora.contains("caixa "));
        const auto& t = partida.estado().tabelas;
        QVERIFY(t.bits_r[1] && !t.bits_r[2] && t.bits_r[3] && !t.bits_r[4]);
        QVERIFY(t.bits_q[3] && !t.bits_q[1] && !t.bits_q[5] && !t.bits_q[7]);

        simul->click();
        QVERIFY(!partida.estado().simulando);
        QTRY_VERIFY_WITH_TIMEOUT(le(estado).contains("saida 0\n"), 90000);
        QVERIFY(dialogos.registros.empty());
        if (ponte) ponte->encerra();
    }
};

QTEST_MAIN(TesteDoisProcessosSeparacao)
#include "test_dois_processos_separacao.moc"
