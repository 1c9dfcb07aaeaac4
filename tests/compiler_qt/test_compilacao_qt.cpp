// "Compila" on the main window with the real firmware build: the folders are generated into the
// test's own scratch folder, make and avr-gcc come from PATH. Skipped, visibly, without avr-gcc.

#include "firmware/pastas.h"
#include "ide/compiler/qt/compilacao_qt.h"
#include "ide/editor/qt/nomes_form1.h"
#include "ide/editor/qt/nomes_form3.h"
#include "ide/shell/partida.h"
#include "tests/support/dialogos_roteiro.h"
#include "tests/support/ferramentas_avr.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QtTest>

#include <fstream>
#include <memory>
#include <sstream>

namespace fs = std::filesystem;
using korvel::compiler::ConclusaoCompilacao;
using korvel::compiler::FimCompilacao;
using korvel::compiler::qt::EstadoCompilacao;
using korvel::compiler::qt::LigacaoCompilacao;
using korvel::editor::Celula;
using korvel::editor::LadderProgram;
using korvel::editor::TTipoElemento;
using korvel::shell::Partida;
using korvel::teste::DialogosRoteiro;

namespace nomes_form1 = korvel::editor::qt::nomes_form1;
namespace nomes_form3 = korvel::editor::qt::nomes_form3;

namespace {

// falta_avr gives a non-empty reason when the AVR tools are missing. QSKIP returns from the
// calling slot, so the macro belongs at the top of a test. The do/while makes it a single
// statement.
#define PRECISA_AVR()                                                                                        \
    do {                                                                                                     \
        if (const auto falta = korvel::teste::falta_avr(); !falta.empty()) QSKIP(falta.c_str());             \
    } while (0)

// The cell is reset to a default Celula before type and operand are set, so nothing from an
// earlier element carries over.
void poe(LadderProgram& p, int c, int r, TTipoElemento t, std::string operando = {}) {
    Celula& cel = p.celula(c, r);
    cel = Celula{};
    cel.tipo = t;
    cel.operando = std::move(operando);
}

// `n` rows "I a, NOT R b, wires, coil Q c", within every model's smallest tables.
void programa_de(LadderProgram& p, int n) {
    // Operands cycle through small indices: I 1 to 8, R 1 to 32, coils 1 to 6. Every third row
    // drives an R coil. For r = 3 this gives I4, NOT R4 and coil R4.
    for (int r = 1; r <= n; ++r) {
        poe(p, 1, r, TTipoElemento::NA, "I" + std::to_string(r % 8 + 1));
        poe(p, 2, r, TTipoElemento::NF, "R" + std::to_string(r % 32 + 1));
        for (int c = 3; c <= 6; ++c)
            poe(p, c, r, TTipoElemento::H);
        poe(p, 7, r, TTipoElemento::B, (r % 3 ? "Q" : "R") + std::to_string(r % 6 + 1));
    }
}

// `n` rows of set and reset coils: each is a conditional store the C compiler must keep, so the
// code grows with the rows.
void programa_condicional(LadderProgram& p, int n) {
    for (int r = 1; r <= n; ++r) {
        poe(p, 1, r, TTipoElemento::NA, "I" + std::to_string(r % 8 + 1));
        // The second contact steps once every 8 rows. For r = 170 the row reads I3, NOT I6. Since
        // 170 is even, its coil is a reset on Q3.
        poe(p, 2, r, TTipoElemento::NF, "I" + std::to_string((r / 8) % 8 + 1));
        for (int c = 3; c <= 6; ++c)
            poe(p, c, r, TTipoElemento::H);
        // Odd rows set their Q and even rows reset it.
        poe(p, 7, r, r % 2 ? TTipoElemento::S : TTipoElemento::RE, "Q" + std::to_string(r % 8 + 1));
    }
}

std::string le(const fs::path& p) {
    // The file is read in binary mode, so CR LF line ends reach the caller unchanged.
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// The end of the build's log, where a failure shows.
std::string fim_do_registro(const fs::path& pasta) {
    const std::string t = le(pasta / korvel::compiler::nome_registro_montagem);
    // Only the last 1500 characters of the build log are kept, which is enough to show a failing
    // step without flooding the test output.
    return t.size() > 1500 ? t.substr(t.size() - 1500) : t;
}

// The members are initialised in declaration order. pasta and dialogos must come before partida,
// because partida's initialiser reads pasta's path and takes dialogos.
struct Ambiente {
    QTemporaryDir pasta;
    DialogosRoteiro dialogos;
    Partida partida{dialogos, pasta.path().toStdString()};
    LigacaoCompilacao* ligacao = nullptr;
    std::vector<ConclusaoCompilacao> fins;

    // The window is started and ticked the number of times Partida requires. Then the firmware
    // folders are generated into the scratch folder. A generation error is only logged, so it
    // surfaces later as a failed build.
    Ambiente() {
        partida.inicia();
        for (int i = 0; i < Partida::ticks_para_montar; ++i)
            partida.Timer7Timer();
        const auto relatorio =
            korvel::firmware::gera_pastas(KORVEL_FIRMWARE_MODELO, pasta.path().toStdString());
        if (!relatorio.ok()) qWarning("gera_pastas: %s", relatorio.erros.front().c_str());
        // The window's own "Compila": it also hands the expressions to the simulation.
        ligacao = &partida.compilacao();
        // The previous handler is captured by value and called after the result is recorded. The
        // window's own handling of the end of a build still runs.
        ligacao->ao_concluir = [this, seguinte = ligacao->ao_concluir](const ConclusaoCompilacao& c) {
            fins.push_back(c);
            if (seguinte) seguinte(c);
        };
    }

    LadderProgram& programa() { return partida.estado().programa; }
    QAbstractButton* botao(const char* n) { return partida.form1().botao(QString::fromLatin1(n)); }
    QString status(const char* n) {
        auto* l = partida.form3().findChild<QLabel*>(QString::fromLatin1(n));
        return l ? l->text() : QStringLiteral("<none>");
    }
    // Unlike status, cor dereferences the label directly. It is only asked for names the window is
    // expected to have.
    QColor cor(const char* n) {
        return partida.form3()
            .findChild<QLabel*>(QString::fromLatin1(n))
            ->palette()
            .color(QPalette::WindowText);
    }
    fs::path pasta_modelo(int n) {
        return korvel::compiler::pasta_firmware_de(pasta.path().toStdString(),
                                                   korvel::modelos::modelo(n)->pasta_firmware);
    }

    // Clicks "Compila" and waits for the end while the event loop runs.
    bool compila(int modelo) {
        programa().tipo_controlador = modelo;
        const std::size_t antes = fins.size();
        botao(nomes_form1::compila)->click();
        QElapsedTimer t;
        t.start();
        while (fins.size() == antes && t.elapsed() < 300000)
            QTest::qWait(20);
        return fins.size() > antes;
    }
};

} // namespace

class TesteCompilacao : public QObject {
    Q_OBJECT
private slots:
    void modelsCompileAndShowTheReport() {
        PRECISA_AVR();
        // Each model gets its own Ambiente, so folders and window state never carry over between
        // models.
        for (int n : {1, 24, 26, 40, 56, 61}) {
            Ambiente a;
            programa_de(a.programa(), 6);
            QVERIFY2(a.compila(n), qPrintable(QString("model %1 never ended").arg(n)));
            const ConclusaoCompilacao& c = a.fins.back();
            // If the build does not fit, the tail of that model's build log becomes the failure
            // text.
            QVERIFY2(c.fim == FimCompilacao::cabe,
                     qPrintable(QString("model %1: %2")
                                    .arg(n)
                                    .arg(QString::fromStdString(fim_do_registro(a.pasta_modelo(n))))));
            QVERIFY(fs::exists(a.pasta_modelo(n) / "PLC_download.hex"));
            QVERIFY(a.dialogos.registros.empty());
            const auto util = korvel::modelos::modelo(n)->mapa.memoria_util();
            // The memory labels read a number, two spaces, then Bytes.
            QCOMPARE(a.status(nomes_form3::memoria_util), QString("%1  Bytes").arg(util));
            QCOMPARE(a.status(nomes_form3::memoria_programa),
                     QString("%1  Bytes").arg(c.imagem->bytes_programa));
            QCOMPARE(a.status(nomes_form3::memoria_dados), QString("%1  Bytes").arg(c.imagem->bytes_dados));
            QVERIFY(c.imagem->bytes_programa > 0);
            // The usage label ends in a space and % and contains a comma as its decimal mark.
            QVERIFY(a.status(nomes_form3::memoria_usada).endsWith(" %") &&
                    a.status(nomes_form3::memoria_usada).contains(','));
            QCOMPARE(a.status(nomes_form3::conclusao), QStringLiteral("Programa Compilado"));
            QCOMPARE(a.cor(nomes_form3::conclusao), QColor(Qt::blue));
            QVERIFY(a.partida.form3().isVisible());
            QVERIFY(a.botao(nomes_form1::compila)->isEnabled());
            QVERIFY(a.botao(nomes_form1::conecta_grava)->isEnabled());
            QVERIFY(a.botao(nomes_form1::simul)->isEnabled());
            QCOMPARE(a.partida.estado().modelo_compilado, n);
            QVERIFY(!a.ligacao->timer()->isActive());
            // The source went in as CR LF lines.
            const std::string fonte = le(a.pasta_modelo(n) / "PLC.c");
            QVERIFY(fonte.find("\r\n") != std::string::npos);
        }
    }

    // The click returns while the driver is still running. The disabled buttons and the active
    // timer can therefore be checked mid-build.
    void buttonsWhileRunningAndAnEditKeepsSimulDisabled() {
        PRECISA_AVR();
        Ambiente a;
        programa_de(a.programa(), 4);
        a.programa().tipo_controlador = 1;
        a.botao(nomes_form1::simul)->setEnabled(false);
        a.botao(nomes_form1::compila)->click();
        QVERIFY(a.ligacao->driver().executando());
        QVERIFY(!a.botao(nomes_form1::compila)->isEnabled());
        QVERIFY(!a.botao(nomes_form1::conecta_grava)->isEnabled());
        QVERIFY(!a.botao(nomes_form1::depuracao)->isEnabled());
        QVERIFY(a.ligacao->timer()->isActive());
        // The bar moves while the tools run.
        auto* barra = a.partida.form3().findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
        const int antes = barra->value();
        QTRY_VERIFY_WITH_TIMEOUT(barra->value() != antes || !a.ligacao->driver().executando(), 5000);
        // The editor disables "Simul" again while the build runs (an element placed).
        a.botao(nomes_form1::simul)->setEnabled(true);
        a.botao(nomes_form1::simul)->setEnabled(false);
        QTRY_VERIFY_WITH_TIMEOUT(!a.ligacao->driver().executando(), 300000);
        QCOMPARE(a.fins.back().fim, FimCompilacao::cabe);
        QVERIFY(a.botao(nomes_form1::conecta_grava)->isEnabled());
        QVERIFY(!a.botao(nomes_form1::simul)->isEnabled());
    }

    void aProgramThatDoesNotFitIsRefused() {
        PRECISA_AVR();
        Ambiente a;
        // This folder's link accepts the program up to the chip's end (8 KB), past model 1's own
        // program memory, so that the image exists and the driver's size check decides.
        const fs::path p = a.pasta_modelo(1);
        std::string mk = le(p / "modelo.mk");
        // The 21 characters are exactly the length of "LIMITE_FLASH = 0x1BD0". If that text is
        // absent, find returns npos and replace throws out_of_range. 0x2000 is 8192 bytes.
        mk.replace(mk.find("LIMITE_FLASH = 0x1BD0"), 21, "LIMITE_FLASH = 0x2000");
        std::ofstream(p / "modelo.mk", std::ios::binary) << mk;
        // 170 rows of set and reset coils make the image larger than model 1's 2512 usable bytes,
        // which is checked below.
        programa_condicional(a.programa(), 170);
        QVERIFY(a.compila(1));
        const ConclusaoCompilacao& c = a.fins.back();
        if (c.fim != FimCompilacao::nao_cabe) qInfo("%s", fim_do_registro(p).c_str());
        // The first space-separated field of the program label is parsed as an int.
        QVERIFY(a.status(nomes_form3::memoria_programa).section(QLatin1Char(' '), 0, 0).toInt() > 2512);
        QCOMPARE(c.fim, FimCompilacao::nao_cabe);
        QCOMPARE(a.status(nomes_form3::conclusao), QStringLiteral("O Programa excedeu a memória"));
        QCOMPARE(a.cor(nomes_form3::conclusao), korvel::editor::qt::TForm3::vermelho);
        QCOMPARE(a.cor(nomes_form3::memoria_programa), korvel::editor::qt::TForm3::vermelho);
        QCOMPARE(a.status(nomes_form3::memoria_util), QStringLiteral("2512  Bytes"));
        // On this refusal the data and usage labels read zero. PLC.c is left empty and no hex file
        // remains.
        QCOMPARE(a.status(nomes_form3::memoria_dados), QStringLiteral("0  Bytes"));
        QCOMPARE(a.status(nomes_form3::memoria_usada), QStringLiteral("0 %"));
        QCOMPARE(fs::file_size(p / "PLC.c"), std::uintmax_t{0});
        QVERIFY(!fs::exists(p / "PLC_download.hex"));
        QVERIFY(!a.botao(nomes_form1::conecta_grava)->isEnabled());
        QVERIFY(a.botao(nomes_form1::compila)->isEnabled());
        QVERIFY(a.partida.form3().isVisible());
    }

    // There is no PRECISA_AVR here. make points into a folder that is never created, so the test
    // runs without the tools. Exactly one dialog must appear, it must name that path, and it must
    // not carry the not-enough-space text.
    void aMissingMakeIsReported() {
        Ambiente a;
        a.ligacao->programas.make =
            (fs::path(a.pasta.path().toStdString()) / "sem_ferramentas" / "make").string();
        programa_de(a.programa(), 2);
        QVERIFY(a.compila(40));
        QCOMPARE(a.fins.back().fim, FimCompilacao::ferramenta_ausente);
        QCOMPARE(a.dialogos.registros.size(), std::size_t{1});
        const auto& r = a.dialogos.registros[0];
        QCOMPARE(r.titulo, std::string("ERRO !!!"));
        QVERIFY2(r.texto.find(a.ligacao->programas.make) != std::string::npos, r.texto.c_str());
        QVERIFY(r.texto.find("Não há espaço") == std::string::npos);
        QVERIFY(!a.partida.form3().isVisible());
        QVERIFY(a.botao(nomes_form1::compila)->isEnabled());
        QVERIFY(!a.botao(nomes_form1::conecta_grava)->isEnabled());
    }

    // The largest grid through the whole compile; the times go to the log, not into a check.
    void aProgramOf350RowsCompiles() {
        // 350 rows on model 61. The elapsed time is only logged, so a slow machine does not fail
        // the test.
        PRECISA_AVR();
        Ambiente a;
        programa_de(a.programa(), 350);
        QElapsedTimer t;
        t.start();
        QVERIFY(a.compila(61));
        qInfo("350 rows, model 61: %lld ms for the whole compile", static_cast<long long>(t.elapsed()));
        QCOMPARE(a.fins.back().fim, FimCompilacao::cabe);
        QCOMPARE(a.status(nomes_form3::conclusao), QStringLiteral("Programa Compilado"));
    }
};

QTEST_MAIN(TesteCompilacao)
#include "test_compilacao_qt.moc"
