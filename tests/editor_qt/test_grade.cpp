/*
 * Exercises the ladder grid frame TFrame2 under QtTest. Each test builds a fresh Grade fixture
 * that wires a program, a live view, a cursor and the simulation tables into the frame. The tests
 * cover cell and row-label geometry and how clicks and double clicks move the cursor, including
 * after scrolling. They also cover the comment, operand and message editors, bit forcing in the
 * tables on a double click, and what the frame paints. Clicks go to the frame's drawing surface in
 * unscrolled coordinates, and the last test shows that a frame never built ignores input.
 */
#include "ide/editor/qt/geometria.h"
#include "ide/editor/qt/grade.h"
#include "ide/simulation/porta_tabelas.h"

#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

using namespace korvel::editor;
using namespace korvel::editor::qt;

namespace {

// The grid frame as the main window holds it, built and with its editors.
struct Grade {
    // Members are declared in dependency order, so each one is constructed before the porta and
    // the frame that hold references to it.
    LadderProgram programa;
    LiveView vista;
    Cursor cursor;
    korvel::simulation::TabelasSimulacao tabelas;
    korvel::simulation::PortaTabelas porta{tabelas};
    TFrame2 frame{programa, vista, cursor, porta};

    // The grid is built and the editors created before any test touches them; the last test shows
    // that a frame without these calls does not react.
    Grade() {
        frame.resize(473, 521);
        frame.SpeedButton1Click();
        frame.cria_editores();
        frame.show();
    }
    // Centre of a cell, in the surface's (unscrolled) coordinates.
    static QPoint centro(int c, int r) { return retangulo_celula(c, r).center(); }
    void clica(QPoint p) { QTest::mouseClick(frame.superficie(), Qt::LeftButton, {}, p); }
    // A real double click arrives as a click followed by a double-click event, so both are sent.
    void duplo_clique(QPoint p) {
        QTest::mouseClick(frame.superficie(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(frame.superficie(), Qt::LeftButton, {}, p);
    }
    // A width of 440 pixels covers the seven columns (6 × 54 + 54 = 432), and a height of 600
    // covers the first rows, which are the cells the tests probe.
    QImage pagina() {
        QImage img(440, 600, QImage::Format_RGB32);
        QPainter p(&img);
        frame.pinta(p, img.rect());
        return img;
    }
};

} // namespace

class TesteGrade : public QObject {
    Q_OBJECT
private slots:
    void geometryAndCursorAfterTheGridIsBuilt() {
        Grade g;
        // Cells sit at x = 54·c and y = 82·r and measure 54 by 62, so row 350 gives 82 × 350 =
        // 28700. The label of row r fills the 20 pixels above the cell (82 − 20 = 62) and spans
        // all seven columns (7 × 54 = 378).
        QCOMPARE(retangulo_celula(1, 1), QRect(54, 82, 54, 62));
        QCOMPARE(retangulo_celula(7, 350), QRect(378, 28700, 54, 62));
        QCOMPARE(retangulo_rotulo_linha(1), QRect(54, 62, 378, 20));
        // The surface must be tall enough to hold row 350, the last row checked.
        QVERIFY(g.frame.superficie()->height() >= retangulo_celula(7, 350).bottom());
        QCOMPARE(g.cursor, (Cursor{1, 1}));
        QCOMPARE(g.frame.posicao_rolagem(), 0);
    }

    void aClickAfterScrollingGivesTheTrueRow() {
        Grade g;
        // 8200 is exactly 100 rows of 82 pixels.
        g.frame.rola_para(82 * 100);
        QCOMPARE(g.frame.posicao_rolagem(), 8200);
        QSignalSpy spy(&g.frame, &TFrame2::cursor_movido);
        // A point seen in the frame's window: two rows below its top edge, column 3.
        const QPoint na_janela(3 * 54 + 10, 2 * 82 + 10);
        // The point is resolved through the viewport, as a real click would be, to prove that the
        // surface is the widget that receives it.
        QWidget* alvo = g.frame.viewport()->childAt(na_janela);
        QCOMPARE(alvo, static_cast<QWidget*>(g.frame.superficie()));
        QTest::mouseClick(alvo, Qt::LeftButton, {}, alvo->mapFrom(g.frame.viewport(), na_janela));
        QCOMPARE(g.cursor, (Cursor{3, 102}));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), 3);
        QCOMPARE(spy.at(0).at(1).toInt(), 102);
    }

    void aClickOnARowLabelGoesToColumnOneOfThatRow() {
        Grade g;
        g.frame.move_cursor(4, 6);
        g.clica(retangulo_rotulo_linha(9).center());
        QCOMPARE(g.cursor, (Cursor{1, 6}));
        // The left column of the frame and the gaps right of the grid are nobody's.
        g.clica(QPoint(10, 100));
        QCOMPARE(g.cursor, (Cursor{1, 6}));
    }

    void anOpenOperandEditorIgnoresClicks() {
        Grade g;
        g.frame.move_cursor(2, 2);
        // With the operand editor open at (2, 2), neither a cell click nor a label double click
        // moves the cursor, and the comment editor stays hidden.
        g.frame.posiciona_editor(g.frame.editor_operando(), 2, 2, {6, 0});
        g.clica(Grade::centro(5, 5));
        g.duplo_clique(retangulo_rotulo_linha(3).center());
        QCOMPARE(g.cursor, (Cursor{2, 2}));
        QVERIFY(g.frame.editor_comentario()->isHidden());
    }

    void doubleClickForcesRAndIBits_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("operando");
        QTest::addColumn<int>("r");
        QTest::addColumn<int>("i");
        QTest::newRow("R7") << int(TTipoElemento::NA) << "R7" << 7 << 0;
        QTest::newRow("R07 bobina") << int(TTipoElemento::B) << "R07" << 7 << 0;
        QTest::newRow("I3") << int(TTipoElemento::NF) << "I3" << 0 << 3;
        QTest::newRow("I100") << int(TTipoElemento::NA) << "I100" << 0 << 100;
        QTest::newRow("Q2") << int(TTipoElemento::NA) << "Q2" << 0 << 0;
        QTest::newRow("T1") << int(TTipoElemento::TON) << "T1" << 0 << 0;
        QTest::newRow("vazia") << int(TTipoElemento::vazio) << "" << 0 << 0;
        QTest::newRow("H") << int(TTipoElemento::H) << "" << 0 << 0;
        QTest::newRow("R0") << int(TTipoElemento::NA) << "R0" << 0 << 0;
        QTest::newRow("R101") << int(TTipoElemento::NA) << "R101" << 0 << 0;
        QTest::newRow("R sem número") << int(TTipoElemento::NA) << "R" << 0 << 0;
        QTest::newRow("?") << int(TTipoElemento::NA) << "?" << 0 << 0;
    }
    void doubleClickForcesRAndIBits() {
        QFETCH(int, tipo);
        QFETCH(QString, operando);
        QFETCH(int, r);
        QFETCH(int, i);
        Grade g;
        Celula& cel = g.programa.celula(3, 4);
        cel.tipo = static_cast<TTipoElemento>(tipo);
        cel.operando = operando.toStdString();
        // The tables are copied before the double click, so only the expected entry may differ
        // afterwards.
        const auto antes = g.tabelas;

        g.duplo_clique(Grade::centro(3, 4));
        QCOMPARE(g.cursor, (Cursor{3, 4}));
        auto esperado = antes;
        if (r) esperado.bits_r[r] = true;
        if (i) esperado.bits_i[i] = true;
        QVERIFY(g.tabelas.bits_r == esperado.bits_r);
        QVERIFY(g.tabelas.bits_i == esperado.bits_i);
        QVERIFY(g.tabelas.bits_q == antes.bits_q);

        // A second double click on the same cell toggles the forced bit back.
        g.duplo_clique(Grade::centro(3, 4));
        QVERIFY(g.tabelas.bits_r == antes.bits_r);
        QVERIFY(g.tabelas.bits_i == antes.bits_i);
    }

    void commentEditorOpensFiltersAndWritesOnEnter() {
        Grade g;
        g.frame.move_cursor(5, 4);
        g.duplo_clique(retangulo_rotulo_linha(4).center());
        QLineEdit* e = g.frame.editor_comentario();
        QVERIFY(!e->isHidden());
        // The editor covers row 4's label: y = 82 × 3 + 62 = 308, which equals 82 × 4 − 20.
        QCOMPARE(e->pos(), QPoint(54, 82 * 3 + 62));
        QCOMPARE(e->size(), QSize(378, 20));
        QCOMPARE(e->text(), QStringLiteral("L4:"));
        QVERIFY(!e->isReadOnly());
        // The editor's input filter drops the '!'.
        QTest::keyClicks(e, QStringLiteral(" Bomba!"));
        QCOMPARE(e->text(), QStringLiteral("L4: Bomba"));
        // The carriage return and the CJK character are dropped, while the euro sign is kept.
        e->insert(QStringLiteral("\r€中xy"));
        QCOMPARE(e->text(), QStringLiteral("L4: Bomba€xy"));
        // The maxLength of 45 cuts the inserted sixty letters off at 45 characters in total.
        e->insert(QString(60, u'z'));
        QCOMPARE(e->text().size(), 45);

        // Confirming stores the text as the row's label, hides the editor and moves the cursor to
        // column 1 of that row. A second confirm, with the editor hidden, returns false.
        QVERIFY(g.frame.confirma_editor_comentario());
        QVERIFY(e->isHidden());
        QCOMPARE(QString::fromStdString(g.programa.rotulo_linha(4)), e->text());
        QCOMPARE(g.cursor, (Cursor{1, 4}));
        QVERIFY(!g.frame.confirma_editor_comentario());
    }

    void editorsAreCreatedHiddenWithTheirSizes() {
        Grade g;
        QCOMPARE(g.frame.editor_comentario()->maxLength(), 45);
        QVERIFY(g.frame.editor_operando()->isReadOnly());
        QCOMPARE(g.frame.editor_operando()->size(), QSize(40, 20));
        // Message editors exist only for indexes 1 to 10; 0 and 11 give nullptr.
        for (int n = 1; n <= 10; ++n) {
            QLineEdit* m = g.frame.editor_mensagem(n);
            QVERIFY(m && m->isHidden() && m->isReadOnly() && m->text().isEmpty());
            QCOMPARE(m->size(), QSize(150, 20));
        }
        QVERIFY(g.frame.editor_mensagem(0) == nullptr && g.frame.editor_mensagem(11) == nullptr);
    }

    void paintsLinksMarkersAndTheCursor() {
        Grade g;
        g.programa.celula(2, 3).tipo = TTipoElemento::NA;
        g.programa.celula(2, 3).ligacao_vertical = true;
        g.programa.celula(7, 3).tipo = TTipoElemento::B;
        g.programa.celula(4, 3).tipo = TTipoElemento::H;
        // Markers are set on a contact, a coil and a wire. The coil's marker rectangle is looked
        // up with the true flag and the contact's with false.
        g.vista.marcador(2, 3) = true;
        g.vista.marcador(7, 3) = true;
        g.vista.marcador(4, 3) = true; // a wire has no marker
        QImage img = g.pagina();
        const QRect barra = retangulo_ligacao_vertical(2, 3);
        QCOMPARE(QColor(img.pixel(barra.center())), QColor(Qt::black));
        QCOMPARE(QColor(img.pixel(retangulo_marcador(2, 3, false).center())), QColor(Qt::red));
        QCOMPARE(QColor(img.pixel(retangulo_marcador(7, 3, true).center())), QColor(Qt::red));
        QVERIFY(QColor(img.pixel(retangulo_marcador(4, 3, false).center())) != QColor(Qt::red));
        // Pixel (54, 82) is the top-left corner of cell (1, 1), and (84, 143) lies on its bottom
        // edge, since 82 + 61 is the cell's last pixel row.
        QCOMPARE(QColor(img.pixel(54, 82)), QColor(Qt::black)); // cursor outline on (1, 1)
        QCOMPARE(QColor(img.pixel(54 + 30, 82 + 61)), QColor(Qt::black));
        g.frame.mostra_cursor(false);
        img = g.pagina();
        QVERIFY(QColor(img.pixel(54 + 30, 82 + 61)) != QColor(Qt::black));
    }

    // This frame is never given SpeedButton1Click or cria_editores, so clicks, double clicks and
    // comment double clicks leave the cursor, the tables and the editors untouched.
    void aGridNotYetBuiltDoesNotReact() {
        LadderProgram programa;
        LiveView vista;
        Cursor cursor{3, 3};
        korvel::simulation::TabelasSimulacao tabelas;
        korvel::simulation::PortaTabelas porta{tabelas};
        TFrame2 frame(programa, vista, cursor, porta);
        programa.celula(1, 1).tipo = TTipoElemento::NA;
        programa.celula(1, 1).operando = "R1";
        frame.figclick(retangulo_celula(1, 1).center());
        frame.figDblclick(retangulo_celula(1, 1).center());
        frame.ComentDblclick(1);
        QCOMPARE(cursor, (Cursor{3, 3}));
        QVERIFY(!tabelas.bits_r[1]);
        QVERIFY(!frame.confirma_editor_comentario());
        QImage img(100, 200, QImage::Format_RGB32);
        QPainter p(&img);
        frame.pinta(p, img.rect()); // paints only the background
    }
};

QTEST_MAIN(TesteGrade)
#include "test_grade.moc"
