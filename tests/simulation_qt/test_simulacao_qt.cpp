// "Simul" on the main window: switch on, force an input on the grid, watch the coil's marker and the
// memory monitor, switch off; and the memory monitor window on its own.

#include "ide/compiler/compilador.h"
#include "ide/editor/qt/geometria.h"
#include "ide/editor/qt/nomes_form1.h"
#include "ide/simulation/porta_tabelas.h"
#include "ide/simulation/qt/controlador.h"
#include "ide/simulation/qt/nomes_form4.h"
#include "tests/compiler/construtor.h"
#include "tests/support/dialogos_roteiro.h"

#include <QGroupBox>
#include <QtTest>

using namespace korvel;
using namespace korvel::simulation;
using namespace korvel::simulation::qt;
using namespace korvel::compiler::teste;

namespace nomes_form1 = korvel::editor::qt::nomes_form1;

namespace {

// Keeps only the last text published, so the tests see its first pair or "fim".
struct Publicacao : SaidaPublicacao {
    std::string ultimo;
    void publica(std::string_view t) override { ultimo.assign(t); }
};

// The main window with its grid built, the memory monitor and the scan, as the shell wires them.
struct Bancada {
    editor::LadderProgram programa;
    editor::LiveView vista;
    editor::Cursor cursor;
    TabelasSimulacao tabelas;
    teste::DialogosRoteiro dialogos;
    MonitorMemorias monitor{tabelas};
    Publicacao publicacao;
    Varredura varredura{tabelas, monitor, programa, vista, &publicacao};
    PortaTabelas porta{tabelas};
    editor::qt::TForm1 form1{programa, vista, cursor, porta, dialogos};
    TForm4 form4{monitor, dialogos};
    ControladorSimulacao controlador{form1, form4, varredura, dialogos};

    Bancada() {
        // The grid's editors are created and the window shown before any test clicks on it.
        form1.Frame21()->SpeedButton1Click();
        form1.Frame21()->cria_editores();
        form1.show();
    }
    bool compila() {
        // Model 47 (an ATmega644P) holds every operand range the simulation knows.
        const auto r = compiler::compila(programa, 47);
        if (r.erro) return false;
        varredura.carrega(r.expressoes, 47);
        botao()->setEnabled(true); // a compile that fits enables "Simul"
        return true;
    }
    // All three accessors look their widgets up by object name on form1.
    QAbstractButton* botao() const { return form1.botao(nomes_form1::simul); }
    QTimer* timer1() const { return form1.timer(nomes_form1::timer_simulacao); }
    QGroupBox* grupo(const char* nome) const { return form1.findChild<QGroupBox*>(QLatin1String(nome)); }
};

} // namespace

class TesteSimulacao : public QObject {
    Q_OBJECT
private slots:
    void switchesOnForcesAnInputAndSwitchesOff() {
        Bancada b;
        linha(b.programa, 1, {"I1", "-", "-", "-", "-", "-", "Q1"});
        linha(b.programa, 2, {"I1", "-", "-", "-", "-", "-", ""});
        // Rung 2 also moves constant 42 into M7 when I1 is on.
        mov(b.programa, 2, false, "K42", "M[7]");
        QVERIFY(b.compila());
        // M3 is 5 in both field and table before switch-on, which sets both to 0.
        b.form4.campo(3)->setText(QStringLiteral("5"));
        b.monitor.escreve_campo(3, "5");

        QTest::mouseClick(b.botao(), Qt::LeftButton);
        QCOMPARE(b.botao()->text(), QStringLiteral("Simul - Ativada"));
        QVERIFY(b.botao()->isChecked());
        QVERIFY(b.timer1()->isActive());
        QVERIFY(b.form4.isVisible());
        QVERIFY(!b.grupo(nomes_form1::grupo_bobinas)->isEnabled());
        QVERIFY(!b.grupo(nomes_form1::grupo_matematica)->isEnabled());
        QVERIFY(!b.form1.Frame21()->cursor_visivel());
        QCOMPARE(b.form4.campo(3)->text(), QStringLiteral("0"));
        QCOMPARE(b.tabelas.mem_m[3], 0);

        // Double-click forces I1 on the grid.
        const QPoint p = editor::qt::retangulo_celula(1, 1).center();
        QTest::mouseDClick(b.form1.Frame21()->superficie(), Qt::LeftButton, {}, p);
        QVERIFY(b.tabelas.bits_i[1]);
        // Column 7 of row 1 is the Q1 coil. The QTRY lets Timer1 run scans until its marker shows.
        QTRY_VERIFY_WITH_TIMEOUT(b.vista.marcador(7, 1), 2000);
        QVERIFY(b.tabelas.bits_q[1]);
        QTRY_COMPARE_WITH_TIMEOUT(b.form4.findChild<QLineEdit*>(QStringLiteral("Mint7"))->text(),
                                  QStringLiteral("42"), 2000);
        QCOMPARE(b.tabelas.mem_m[7], 42);
        // The first pair of the published text is R1 then Q1, so Q1 on gives "01".
        QTRY_COMPARE_WITH_TIMEOUT(b.publicacao.ultimo.substr(0, 2), std::string("01"), 2000);

        QTest::mouseClick(b.botao(), Qt::LeftButton);
        QCOMPARE(b.botao()->text(), QStringLiteral("Simul - Desativada"));
        QVERIFY(!b.botao()->isChecked());
        QVERIFY(!b.form4.isVisible());
        QVERIFY(b.grupo(nomes_form1::grupo_contatos)->isEnabled());
        QVERIFY(b.form1.Frame21()->cursor_visivel());
        // Switching off publishes "fim" at once and clears the monitor's fields.
        QCOMPARE(b.publicacao.ultimo, std::string("fim"));
        QCOMPARE(b.form4.campo(7)->text(), QStringLiteral("0"));
        // One more full scan, then Timer1 stops.
        QTRY_VERIFY_WITH_TIMEOUT(!b.timer1()->isActive(), 2000);
        // The scan after switching off publishes a full 400-character text, and then Timer1 stops.
        QCOMPARE(b.publicacao.ultimo.size(), std::size_t{400});
        QVERIFY(!b.vista.marcador(7, 1));
        QVERIFY(b.dialogos.registros.empty());
    }

    void divisionByZeroStopsAndShowsTheBoxAfterTheTick() {
        Bancada b;
        linha(b.programa, 1, {"-", "-", "-", "-", "-", "-", ""});
        // M3 = M1 / M2 with all memories 0, so the first scan divides by zero.
        mat(b.programa, 1, 1, "M[3]", "M[1]", "/", "M[2]");
        QVERIFY(b.compila());
        bool erro_operando = false;
        b.controlador.ao_erro_operando = [&] { erro_operando = true; };
        // The controller's handlers are called directly. The box is recorded only after
        // Timer1Timer runs the tick.
        b.controlador.SpeedButton11Click();
        b.controlador.Timer1Timer();
        QCOMPARE(b.dialogos.textos(), std::vector<std::string>{"Divisão por Zero !!!"});
        QCOMPARE(b.dialogos.registros[0].titulo, std::string("ERRO !!!"));
        QVERIFY(!b.timer1()->isActive());
        QCOMPARE(b.botao()->text(), QStringLiteral("Simul - Desativada"));
        QVERIFY(!b.form4.isVisible());
        QVERIFY(erro_operando);
        QCOMPARE(b.publicacao.ultimo, std::string("fim"));
    }

    void memoryMonitorPagesAndFields() {
        TabelasSimulacao tabelas;
        MonitorMemorias monitor{tabelas};
        teste::DialogosRoteiro dialogos;
        TForm4 f{monitor, dialogos};
        QCOMPARE(f.objectName(), QLatin1String(nomes_form4::janela));
        QCOMPARE(f.windowTitle(), QStringLiteral("Memórias Inteiras"));
        // Five pages: the last one shows M241 to M250.
        QCOMPARE(f.PageControl1()->count(), 5);
        QCOMPARE(f.PageControl1()->currentIndex(), 0);
        QCOMPARE(f.PageControl1()->tabText(4), QStringLiteral("M241-M250"));
        // Each field on its page and column.
        QCOMPARE(f.campo(31)->parentWidget(), f.PageControl1()->widget(0));
        // Fields sit on 73 by 17 rectangles, 16 pixels apart vertically, placed by page and
        // column.
        QCOMPARE(f.campo(31)->geometry(), QRect(224, 0, 73, 17));
        QCOMPARE(f.campo(150)->parentWidget(), f.PageControl1()->widget(2));
        QCOMPARE(f.campo(150)->geometry(), QRect(88, 16 * 29, 73, 17));
        QCOMPARE(f.campo(250)->geometry(), QRect(88, 16 * 9, 73, 17));
        f.show();

        QLineEdit* m7 = f.findChild<QLineEdit*>(QStringLiteral("Mint7"));
        m7->selectAll();
        QTest::keyClicks(m7, QStringLiteral("42"));
        // Typing into a field writes the table at once, and only that entry: M149 stays 0.
        QCOMPARE(tabelas.mem_m[7], 42);
        QLineEdit* m150 = f.findChild<QLineEdit*>(QStringLiteral("Mint150"));
        m150->selectAll();
        QTest::keyClicks(m150, QStringLiteral("9"));
        QCOMPARE(tabelas.mem_m[150], 9);
        QCOMPARE(tabelas.mem_m[149], 0);

        m7->selectAll();
        QTest::keyClicks(m7, QStringLiteral("x"));
        // A non-integer key empties the field and keeps the table at 42. Two message boxes are
        // recorded.
        QCOMPARE(m7->text(), QString());
        QCOMPARE(tabelas.mem_m[7], 42);
        QCOMPARE(dialogos.textos(),
                 (std::vector<std::string>(2, "Valor digitado não é um inteiro Válido!!!")));

        // A value written by the scan or a poke shows in the field.
        monitor.escreve_valor(200, -5);
        // escreve_valor updates the field from the table side.
        QCOMPARE(f.campo(200)->text(), QStringLiteral("-5"));
    }
};

QTEST_MAIN(TesteSimulacao)
#include "test_simulacao_qt.moc"
