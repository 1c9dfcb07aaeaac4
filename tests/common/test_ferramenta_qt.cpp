/*
 * Runs real programs through QProcessToolRunner and checks what each FimFerramenta reports: how
 * the run ended, its exit code, the user's text, its output and its working folder. Most cases go
 * through executa_processo_e_espera, which hands back the end directly. One test calls inicia
 * itself to show that ends arrive later from the event loop. The last test shows that destroying
 * the runner stops a run without reporting it.
 */
#include "ide/common/qt/ferramenta_qt.h"
#include "tests/support/pasta_temporaria.h"

#include <QTimer>
#include <QtTest>

#include <memory>

using namespace korvel;

namespace {

// Splits at each '\n', keeping empty lines in the middle but not an empty piece after the last
// newline: "a\n\nb\n" gives {"a", "", "b"}.
std::vector<std::string> linhas(const std::string& s) {
    std::vector<std::string> v;
    std::string atual;
    for (char c : s) {
        if (c == '\n') {
            v.push_back(atual);
            atual.clear();
        } else {
            atual.push_back(c);
        }
    }
    if (!atual.empty()) v.push_back(atual);
    return v;
}

} // namespace

class TestFerramentaQt : public QObject {
    Q_OBJECT

private slots:
    void exitCodes_data() {
        QTest::addColumn<QStringList>("argv");
        QTest::addColumn<int>("como");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("detalhe"); // what the user reads of it, when set
        // The test columns hold the enum as an int, so the expected way of ending is stored and
        // compared as its integer value.
        const int saiu = static_cast<int>(FimFerramenta::Como::saiu);
        const int nao = static_cast<int>(FimFerramenta::Como::nao_iniciou);
        const int caiu = static_cast<int>(FimFerramenta::Como::caiu);
        QTest::newRow("true") << QStringList{"/bin/true"} << saiu << 0 << QString();
        QTest::newRow("false") << QStringList{"/bin/false"} << saiu << 1 << QString();
        QTest::newRow("exit 7") << QStringList{"/bin/sh", "-c", "exit 7"} << saiu << 7 << QString();
        QTest::newRow("found on PATH") << QStringList{"true"} << saiu << 0 << QString();
        QTest::newRow("missing program") << QStringList{"/nonexistent/korvel-make"} << nao << -1
                                         << "não foi possível iniciar /nonexistent/korvel-make (não "
                                            "encontrado ou sem permissão de execução)";
        QTest::newRow("missing on PATH")
            << QStringList{"korvel-no-such-tool"} << nao << -1
            << "não foi possível iniciar korvel-no-such-tool (não encontrado ou sem permissão de execução)";
        QTest::newRow("empty list") << QStringList{} << nao << -1 << "nenhum programa a executar";
        // The shell sends itself signal 9, so the run ends by a signal rather than an exit and is
        // reported as caiu with code -1.
        QTest::newRow("killed") << QStringList{"/bin/sh", "-c", "kill -9 $$"} << caiu << -1
                                << "o programa terminou de forma anormal";
    }
    void exitCodes() {
        QFETCH(QStringList, argv);
        QFETCH(int, como);
        QFETCH(int, codigo);
        QFETCH(QString, detalhe);
        ExecucaoFerramenta e;
        for (const QString& a : argv)
            e.argv.push_back(a.toStdString());
        QProcessToolRunner runner;
        const FimFerramenta fim = executa_processo_e_espera(runner, e);
        QCOMPARE(static_cast<int>(fim.como), como);
        QCOMPARE(fim.codigo, codigo);
        QCOMPARE(QString::fromStdString(fim.detalhe), detalhe);
        QCOMPARE(runner.em_andamento(), 0);
    }

    void workingFolderIsHonoured() {
        teste::PastaTemporaria pasta;
        QProcessToolRunner runner;
        // The -P flag makes pwd print the path with links resolved, which is why the expected path
        // is the folder's canonical form.
        const FimFerramenta fim = executa_processo_e_espera(runner, {{"/bin/pwd", "-P"}, pasta.caminho()});
        QVERIFY(fim.sucesso());
        const auto esperado = std::filesystem::canonical(pasta.caminho()).string();
        QCOMPARE(QString::fromStdString(fim.saida), QString::fromStdString(esperado + "\n"));
    }

    void missingWorkingFolderDoesNotStart() {
        teste::PastaTemporaria pasta;
        QProcessToolRunner runner;
        const FimFerramenta fim = executa_processo_e_espera(runner, {{"/bin/true"}, pasta / "nao-existe"});
        QCOMPARE(fim.como, FimFerramenta::Como::nao_iniciou);
        QCOMPARE(fim.codigo, -1);
    }

    // Nothing is interpreted: no word splitting, quotes, globbing, variables or command chaining.
    void argumentsReachTheProgramVerbatim() {
        const std::vector<std::string> args = {"a b",       "\"aspas\"", "it's", "$HOME",   "*",
                                               "; touch x", "`id`",      "",     "C:\\bin", "ação"};
        // printf repeats its format for each argument, and the C++ "\\n" reaches it as
        // backslash-n, which printf turns into a newline, so each argument comes back as one
        // bracketed line.
        ExecucaoFerramenta e{{"/usr/bin/printf", "[%s]\\n"}, {}};
        e.argv.insert(e.argv.end(), args.begin(), args.end());
        QProcessToolRunner runner;
        const FimFerramenta fim = executa_processo_e_espera(runner, e);
        QVERIFY(fim.sucesso());
        std::vector<std::string> esperado;
        for (const auto& a : args)
            esperado.push_back("[" + a + "]");
        QVERIFY(linhas(fim.saida) == esperado);
    }

    // The end is reported from the event loop, later; meanwhile timers keep firing.
    void endComesLaterWhileTheLoopRuns() {
        QProcessToolRunner runner;
        bool terminou = false;
        bool timer_durante = false;
        runner.inicia({{"/bin/sleep", "0.3"}, {}}, [&](const FimFerramenta& f) {
            QVERIFY(f.sucesso());
            terminou = true;
        });
        bool falhou_cedo = false;
        // An empty argument list cannot start, yet its failure is still counted as in progress and
        // is reported only from the event loop.
        runner.inicia({{}, {}}, [&](const FimFerramenta&) { falhou_cedo = true; });
        QVERIFY(!terminou);
        QVERIFY(!falhou_cedo); // not even a run that cannot start reports from inside inicia
        QCOMPARE(runner.em_andamento(), 2);
        // A zero-delay timer fires on the first pass of the loop while the sleep still runs, which
        // shows that the loop is not blocked.
        QTimer::singleShot(0, [&] { timer_durante = !terminou; });
        QTRY_VERIFY_WITH_TIMEOUT(terminou, 10000);
        QVERIFY(falhou_cedo);
        QVERIFY(timer_durante);
        QCOMPARE(runner.em_andamento(), 0);
    }

    void outputKeptIsBounded() {
        QProcessToolRunner runner;
        const FimFerramenta fim = executa_processo_e_espera(
            runner, {{"/bin/sh", "-c", "head -c 100000 /dev/zero | tr '\\0' a; echo FIM"}, {}});
        QVERIFY(fim.sucesso());
        QCOMPARE(fim.saida.size(), QProcessToolRunner::limite_saida);
        QVERIFY(fim.saida.ends_with("aFIM\n"));
    }

    void closingTheRunnerKillsWhatRunsAndReportsNothing() {
        bool chamado = false;
        {
            QProcessToolRunner runner;
            runner.inicia({{"/bin/sleep", "30"}, {}}, [&](const FimFerramenta&) { chamado = true; });
            // The pause lets the process really start before the runner goes out of scope.
            QTest::qWait(100);
        }
        // A further pause gives any late report a chance to arrive; none may.
        QTest::qWait(50);
        QVERIFY(!chamado);
    }
};

// QTEST_GUILESS_MAIN builds a QCoreApplication, which is enough for QProcess and timers without a
// display.
QTEST_GUILESS_MAIN(TestFerramentaQt)
#include "test_ferramenta_qt.moc"
