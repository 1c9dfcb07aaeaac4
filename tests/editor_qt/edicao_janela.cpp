// Editing on the real main window: palette buttons, the one-letter shortcuts, the in-place editors
// and the grid's clicks, as a user drives them.

#include "tests/editor_qt/edicao_bancada.h"

#include <QSignalSpy>

using korvel::Icone;
using korvel::TipoCaixa;
using korvel::editor::TTipoElemento;
using korvel::editor::qt::ControleEditor;
using korvel::editor::qt::retangulo_celula;
using korvel::teste::Bancada;
using korvel::teste::DialogosRoteiro;
using T = TTipoElemento;

namespace {

// Top-left corner of a grid cell, which is where the in-place editor opens for a cell's operand.
QPoint canto(int c, int r) {
    return retangulo_celula(c, r).topLeft();
}

} // namespace

class TesteEdicaoJanela : public QObject {
    Q_OBJECT
private slots:
    void contato_fios_e_bobina_pelo_teclado() {
        Bancada b;
        // Counts the editor controller's simul_desabilitado signals across the whole test.
        QSignalSpy simul(&b.partida.controle_editor(), &ControleEditor::simul_desabilitado);
        // The letter A alone places the contact at the cursor, which starts at column 1, row 1.
        b.digita("A");
        QCOMPARE(b.cel(1, 1).tipo, T::NA);
        // The read-only box over the cell shows the core's text, starting from the family letter.
        QLineEdit* ed = b.editor_operando();
        QVERIFY(ed->isVisible());
        QVERIFY(ed->isReadOnly());
        QCOMPARE(ed->pos(), canto(1, 1));
        QCOMPARE(ed->text(), QStringLiteral("R"));
        // Typed letters are shown upper-cased in the box.
        b.digita("i1");
        QCOMPARE(ed->text(), QStringLiteral("I1"));
        b.enter();
        QVERIFY(!ed->isVisible());
        QCOMPARE(b.cel(1, 1).operando, std::string("I1"));
        // One commit so far gives one signal.
        QCOMPARE(simul.count(), 1);

        b.tecla(Qt::Key_Right);
        QCOMPARE(b.rotulo("Label9"), QStringLiteral("Col: 2"));
        // Each H places a wire and steps right, so five of them fill columns 2 to 6 and leave the
        // cursor in column 7.
        b.digita("hhhhh");
        for (int c = 2; c <= 6; ++c)
            QCOMPARE(b.cel(c, 1).tipo, T::H);
        QCOMPARE(b.rotulo("Label9"), QStringLiteral("Col: 7"));
        b.digita("B");
        QCOMPARE(b.cel(7, 1).tipo, T::B);
        b.digita("q1");
        b.enter();
        QCOMPARE(b.cel(7, 1).operando, std::string("Q1"));
        // No dialog was shown during the whole sequence.
        QVERIFY(b.dialogos.registros.empty());
        QVERIFY(!b.botao("SpeedButton11")->isEnabled());
    }

    void temporizador_com_preset() {
        Bancada b;
        // The default click point falls inside the cell, so the cursor moves there and the column
        // and row captions follow.
        b.clica(7, 2);
        QCOMPARE(b.rotulo("Label9"), QStringLiteral("Col: 7"));
        QCOMPARE(b.rotulo("Label10"), QStringLiteral("Lin: 2"));
        b.botao("SpeedButton16")->click();
        QCOMPARE(b.cel(7, 2).tipo, T::TON);
        QCOMPARE(b.editor_operando()->text(), QStringLiteral("T"));
        b.digita("x3"); // letters are ignored in a timer's number
        b.enter();
        // The timer's number chains to its preset, 25 pixels lower.
        QCOMPARE(b.cel(7, 2).operando, std::string("T3"));
        QVERIFY(b.editor_operando()->isVisible());
        QCOMPARE(b.editor_operando()->pos(), canto(7, 2) + QPoint(0, 25));
        QCOMPARE(b.editor_operando()->text(), QString());
        b.digita("50");
        b.enter();
        QVERIFY(!b.editor_operando()->isVisible());
        QCOMPARE(b.cel(7, 2).parametros[korvel::editor::param::preset], std::string("PT 50"));
        // The timer preset also reaches the simulation table, at the index of the timer's row, 2.
        QCOMPARE(b.estado().tabelas.preset_t[2], 50);

        // A double-click on the preset label reopens only the preset.
        b.duplo_clique(7, 2, {10, 30});
        QVERIFY(b.editor_operando()->isVisible());
        QCOMPARE(b.editor_operando()->pos(), canto(7, 2) + QPoint(0, 25));
        b.digita("m7");
        QCOMPARE(b.editor_operando()->text(), QStringLiteral("M7"));
        b.enter();
        // An M operand is stored as a memory preset, PTM with the number in brackets, and the
        // timer's own number stays as it was.
        QCOMPARE(b.cel(7, 2).parametros[korvel::editor::param::preset], std::string("PTM[7]"));
        QCOMPARE(b.cel(7, 2).operando, std::string("T3"));
    }

    void comparador_e_matematica_com_todos_os_parametros() {
        Bancada b;
        b.clica(2, 3);
        b.botao("SpeedButton25")->click();
        QCOMPARE(b.cel(2, 3).tipo, T::COMP);
        // Each pair is the text to type and the editor's expected offset from the cell's corner;
        // the three comparator parameters open 15 pixels apart.
        const char* passos_comp[][2] = {{"k50", "6,13"}, {"<", "6,28"}, {"t3", "6,43"}};
        for (const auto& [texto, pos] : passos_comp) {
            const QStringList xy = QString::fromLatin1(pos).split(',');
            QCOMPARE(b.editor_operando()->pos(), canto(2, 3) + QPoint(xy[0].toInt(), xy[1].toInt()));
            b.digita(texto);
            b.enter();
        }
        QVERIFY(!b.editor_operando()->isVisible());
        namespace p = korvel::editor::param;
        QCOMPARE(b.cel(2, 3).parametros[p::comp_p1], std::string("K50"));
        QCOMPARE(b.cel(2, 3).parametros[p::comp_op], std::string("<"));
        // "t3" is stored as "AT[3]" and "k50" as "K50".
        QCOMPARE(b.cel(2, 3).parametros[p::comp_p3], std::string("AT[3]"));

        b.clica(3, 4);
        b.botao("SpeedButton26")->click();
        QCOMPARE(b.cel(3, 4).tipo, T::MAT);
        // Placing MAT in column 3 also places its FMAT end in column 7 of the same row.
        QCOMPARE(b.cel(7, 4).tipo, T::FMAT);
        // Backspace takes back the last character of a block parameter.
        b.digita("129");
        b.tecla(Qt::Key_Backspace);
        QCOMPARE(b.editor_operando()->text(), QStringLiteral("12"));
        b.enter();
        for (const char* texto : {"*", "k5", "l3"}) {
            b.digita(texto);
            b.enter();
        }
        QVERIFY(!b.editor_operando()->isVisible());
        // A bare number is stored as M with the number in brackets, and "l3" becomes "L[3]", while
        // "k5" is kept as typed.
        QCOMPARE(b.cel(3, 4).parametros[p::mat_p1], std::string("M[12]"));
        QCOMPARE(b.cel(3, 4).parametros[p::mat_op], std::string("*"));
        QCOMPARE(b.cel(3, 4).parametros[p::mat_p2], std::string("k5"));
        QCOMPARE(b.cel(3, 4).parametros[p::mat_r], std::string("L[3]"));
        QVERIFY(b.dialogos.registros.empty());
    }
};

QTEST_MAIN(TesteEdicaoJanela)
#include "edicao_janela.moc"
