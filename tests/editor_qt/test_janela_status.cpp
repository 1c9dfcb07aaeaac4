/*
 * Tests the status window TForm3. Each prepara_* call sets the window title and shows either a
 * single activity label or the compile steps with their memory report. prepara_compilacao also
 * resets the lamps, the report labels and the progress bar. Labels are found by the object names
 * in nomes_form3, lamps by index 1 to 3, and the bar clamps every position to its range.
 */
#include "ide/editor/qt/janela_status.h"
#include "ide/editor/qt/nomes_form3.h"

#include <QtTest>

using korvel::editor::qt::TForm3;

namespace nomes_form3 = korvel::editor::qt::nomes_form3;

namespace {

// Looks up a label among the window's children by object name; gives nullptr if no child has that
// name.
QLabel* rotulo(TForm3& f, const char* nome) {
    return f.findChild<QLabel*>(QString::fromLatin1(nome));
}

} // namespace

class TesteJanelaStatus : public QObject {
    Q_OBJECT
private slots:
    void eachModeShowsItsTitleAndActivity_data() {
        QTest::addColumn<int>("modo");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("atividade"); // empty: the steps and report show instead
        QTest::newRow("compilação") << 0 << "STATUS - Compilação"
                                    << "";
        QTest::newRow("abrindo") << 1 << "STATUS - Abrindo Arquivo"
                                 << "Lendo Arquivo...";
        QTest::newRow("gravando firmware") << 2 << "STATUS - Gravando Firmware"
                                           << "Atualizando Firmware...";
        QTest::newRow("gravação firmware") << 3 << "STATUS - Gravação Firmware"
                                           << "Gravando Firmware...";
        QTest::newRow("gravação") << 4 << "STATUS - Gravação"
                                  << "Gravando Programa...";
    }
    void eachModeShowsItsTitleAndActivity() {
        QFETCH(int, modo);
        QFETCH(QString, titulo);
        QFETCH(QString, atividade);
        TForm3 f;
        // A previous user leaves its parts as they were; each mode shows what it needs.
        if (modo == 0)
            f.prepara_abertura_arquivo();
        else
            f.prepara_compilacao();
        switch (modo) {
        case 0:
            f.prepara_compilacao();
            break;
        case 1:
            f.prepara_abertura_arquivo();
            break;
        case 2:
            f.prepara_gravando_firmware();
            break;
        case 3:
            f.prepara_gravacao_firmware();
            break;
        default:
            f.prepara_gravacao_programa(5000);
            break;
        }
        QCOMPARE(f.windowTitle(), titulo);
        const bool passos = atividade.isEmpty();
        // When the mode has an activity text, the activity label shows and every step and report
        // label, lamp 1 included, is hidden; when it has none, the reverse holds. The bar shows in
        // every mode.
        QCOMPARE(rotulo(f, nomes_form3::atividade)->isHidden(), passos);
        if (!passos) QCOMPARE(rotulo(f, nomes_form3::atividade)->text(), atividade);
        for (const char* n :
             {nomes_form3::passo_analisa, nomes_form3::passo_monta, nomes_form3::passo_compila,
              nomes_form3::legenda_memoria_util, nomes_form3::memoria_util, nomes_form3::memoria_programa,
              nomes_form3::conclusao, nomes_form3::memoria_usada})
            QCOMPARE(rotulo(f, n)->isHidden(), !passos);
        QCOMPARE(f.lampada(1)->isHidden(), !passos);
        QVERIFY(!f.barra()->isHidden());
    }

    void compileClearsTheLampsReportAndBar() {
        TForm3 f;
        // Lamps start white. Compiling turns all three red, and a finished step turns green, (0,
        // 128, 0).
        QCOMPARE(f.lampada(1)->cor(), QColor(Qt::white));
        f.prepara_gravacao_programa(5000);
        f.define_posicao(4000);
        f.define_memoria_programa(1234, TForm3::vermelho);
        f.define_resultado(QStringLiteral("Programa Compilado"), Qt::blue);
        f.prepara_compilacao();
        for (int p = 1; p <= 3; ++p)
            QCOMPARE(f.lampada(p)->cor(), TForm3::vermelho);
        // The report labels reset to zero, with two spaces before "Bytes", and the conclusion
        // resets to "-".
        QCOMPARE(rotulo(f, nomes_form3::memoria_programa)->text(), QStringLiteral("0  Bytes"));
        QCOMPARE(rotulo(f, nomes_form3::memoria_util)->text(), QStringLiteral("0  Bytes"));
        QCOMPARE(rotulo(f, nomes_form3::memoria_usada)->text(), QStringLiteral("0 %"));
        QCOMPARE(rotulo(f, nomes_form3::conclusao)->text(), QStringLiteral("-"));
        // Compiling sets the bar's maximum to 80000 and its value to 0, whatever the earlier
        // recording mode left behind.
        QCOMPARE(f.barra()->maximum(), 80000);
        QCOMPARE(f.barra()->value(), 0);
        f.passo_concluido(2, true);
        QCOMPARE(f.lampada(2)->cor(), QColor(0, 128, 0));
        QVERIFY(f.lampada(0) == nullptr && f.lampada(4) == nullptr);
        f.define_memoria_dados(77);
        QCOMPARE(rotulo(f, nomes_form3::memoria_dados)->text(), QStringLiteral("77  Bytes"));
    }

    void progressBarSaturates() {
        TForm3 f;
        f.prepara_gravacao_programa(5000);
        QCOMPARE(f.barra()->maximum(), 5000);
        f.define_posicao(5000);
        QCOMPARE(f.barra()->value(), 5000);
        // A position past the maximum sticks at 5000, and a negative one sticks at 0.
        f.define_posicao(7000);
        QCOMPARE(f.barra()->value(), 5000);
        f.define_posicao(-3);
        QCOMPARE(f.barra()->value(), 0);
        f.prepara_compilacao();
        // avanca_progresso adds to the public counter posicao_progresso. Here 20000 steps of 5
        // reach 100000, but the bar stops at its maximum of 80000.
        f.posicao_progresso = 0;
        for (int i = 0; i < 20000; ++i)
            f.avanca_progresso(5);
        QCOMPARE(f.posicao_progresso, 100000);
        QCOMPARE(f.barra()->value(), 80000);
    }
};

QTEST_MAIN(TesteJanelaStatus)
#include "test_janela_status.moc"
