// Editing on the real main window: palette buttons, the one-letter shortcuts, the in-place editors
// and the grid's clicks, as a user drives them.

#include "ide/editor/qt/nomes_form1.h"
#include "tests/editor_qt/edicao_bancada.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>

#include <cctype>

using korvel::Icone;
using korvel::TipoCaixa;
using korvel::editor::TTipoElemento;
using korvel::editor::qt::ControleEditor;
using korvel::editor::qt::retangulo_celula;
using korvel::editor::qt::TFrame2;
using korvel::teste::Bancada;
using korvel::teste::DialogosRoteiro;
using T = TTipoElemento;

namespace nomes_form1 = korvel::editor::qt::nomes_form1;

namespace {

QPoint canto(int c, int r) {
    return retangulo_celula(c, r).topLeft();
}

// One gesture of a user: a click on a cell, or a key with its text.
struct Gesto {
    int coluna = 0; // a click on (coluna, linha) when set
    int linha = 0;
    int tecla = 0;
    QString texto;
};

Gesto clique(int c, int r) {
    return {c, r, 0, {}};
}
Gesto letra(char k) {
    return {0, 0, std::toupper(static_cast<unsigned char>(k)), QString(QChar::fromLatin1(k))};
}
Gesto tecla(Qt::Key k) {
    return {0, 0, k, k == Qt::Key_Return ? QStringLiteral("\r") : QString()};
}

// Plays the gestures with every key event built on the stack in one same place, as an event loop
// delivers them: each key lives at the address of the one before it.
void joga(Bancada& b, std::initializer_list<Gesto> gestos) {
    for (const Gesto& g : gestos) {
        if (g.coluna != 0) {
            b.clica(g.coluna, g.linha);
            continue;
        }
        for (const QEvent::Type tipo : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent e(tipo, g.tecla, Qt::NoModifier, g.texto);
            QApplication::sendEvent(b.alvo(), &e);
        }
    }
}

} // namespace

class TesteEdicaoJanela : public QObject {
    Q_OBJECT
private slots:
    void contactWiresAndCoilFromTheKeyboard() {
        Bancada b;
        QSignalSpy simul(&b.partida.controle_editor(), &ControleEditor::simul_desabilitado);
        b.digita("A");
        QCOMPARE(b.cel(1, 1).tipo, T::NA);
        // The read-only box over the cell shows the core's text, starting from the family letter.
        QLineEdit* ed = b.editor_operando();
        QVERIFY(ed->isVisible());
        QVERIFY(ed->isReadOnly());
        QCOMPARE(ed->pos(), canto(1, 1));
        QCOMPARE(ed->text(), QStringLiteral("R"));
        b.digita("i1");
        QCOMPARE(ed->text(), QStringLiteral("I1"));
        b.enter();
        QVERIFY(!ed->isVisible());
        QCOMPARE(b.cel(1, 1).operando, std::string("I1"));
        QCOMPARE(simul.count(), 1);

        b.tecla(Qt::Key_Right);
        QCOMPARE(b.rotulo(nomes_form1::legenda_coluna), QStringLiteral("Col: 2"));
        b.digita("hhhhh");
        for (int c = 2; c <= 6; ++c)
            QCOMPARE(b.cel(c, 1).tipo, T::H);
        QCOMPARE(b.rotulo(nomes_form1::legenda_coluna), QStringLiteral("Col: 7"));
        b.digita("B");
        QCOMPARE(b.cel(7, 1).tipo, T::B);
        b.digita("q1");
        b.enter();
        QCOMPARE(b.cel(7, 1).operando, std::string("Q1"));
        QVERIFY(b.dialogos.registros.empty());
        QVERIFY(!b.botao(nomes_form1::simul)->isEnabled());
    }

    // Enter ends an entry; a click and a key after it are a new gesture, never taken for the old one.
    void aKeyAfterEnterAndAClickIsTaken() {
        struct Caso {
            char elemento; // the element entered on (1, 4), then the key's
            int coluna;    // the column clicked on row 5
            Gesto ultima;  // the key after the click
        };
        const Caso casos[] = {{'a', 1, letra('a')}, {'f', 1, letra('f')}, {'a', 3, tecla(Qt::Key_Left)}};
        for (const Caso& c : casos) {
            Bancada b;
            joga(b, {clique(1, 4), letra(c.elemento), letra('i'), letra('7'), tecla(Qt::Key_Return),
                     clique(c.coluna, 5), c.ultima});
            QCOMPARE(b.cel(1, 4).operando, std::string("I7"));
            if (c.ultima.tecla == Qt::Key_Left)
                QCOMPARE(b.rotulo(nomes_form1::legenda_coluna), QStringLiteral("Col: 2"));
            else
                QCOMPARE(b.cel(1, 5).tipo, c.elemento == 'a' ? T::NA : T::NF);
        }
    }

    void timerWithPreset() {
        Bancada b;
        b.clica(7, 2);
        QCOMPARE(b.rotulo(nomes_form1::legenda_coluna), QStringLiteral("Col: 7"));
        QCOMPARE(b.rotulo(nomes_form1::legenda_linha), QStringLiteral("Lin: 2"));
        b.botao(nomes_form1::ton)->click();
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
        QCOMPARE(b.estado().tabelas.preset_t[2], 50);

        // A double-click on the preset label reopens only the preset.
        b.duplo_clique(7, 2, {10, 30});
        QVERIFY(b.editor_operando()->isVisible());
        QCOMPARE(b.editor_operando()->pos(), canto(7, 2) + QPoint(0, 25));
        b.digita("m7");
        QCOMPARE(b.editor_operando()->text(), QStringLiteral("M7"));
        b.enter();
        QCOMPARE(b.cel(7, 2).parametros[korvel::editor::param::preset], std::string("PTM[7]"));
        QCOMPARE(b.cel(7, 2).operando, std::string("T3"));
    }

    void comparatorAndMathWithEveryParameter() {
        Bancada b;
        b.clica(2, 3);
        b.botao(nomes_form1::comp)->click();
        QCOMPARE(b.cel(2, 3).tipo, T::COMP);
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
        QCOMPARE(b.cel(2, 3).parametros[p::comp_p3], std::string("AT[3]"));

        b.clica(3, 4);
        b.botao(nomes_form1::mat)->click();
        QCOMPARE(b.cel(3, 4).tipo, T::MAT);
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
        QCOMPARE(b.cel(3, 4).parametros[p::mat_p1], std::string("M[12]"));
        QCOMPARE(b.cel(3, 4).parametros[p::mat_op], std::string("*"));
        QCOMPARE(b.cel(3, 4).parametros[p::mat_p2], std::string("k5"));
        QCOMPARE(b.cel(3, 4).parametros[p::mat_r], std::string("L[3]"));
        QVERIFY(b.dialogos.registros.empty());
    }
    void refusalsAndQuestionsGoThroughTheDialogs() {
        Bancada b;
        // A comparator cannot close a row: a plain notice under the application's title.
        b.clica(7, 1);
        b.botao(nomes_form1::comp)->click();
        QCOMPARE(b.cel(7, 1).tipo, T::vazio);
        QCOMPARE(b.dialogos.registros.size(), std::size_t{1});
        QCOMPARE(b.ultima_caixa().texto,
                 std::string("Célula Inválida para Comparador ou mais de um na mesma linha"));
        QCOMPARE(b.ultima_caixa().titulo, std::string(korvel::titulo_aplicacao));
        QCOMPARE(b.ultima_caixa().caixa, TipoCaixa::aviso);

        // A contact committed with its family letter alone: titled error, the entry stays open.
        b.clica(1, 1);
        b.digita("a");
        b.enter();
        QCOMPARE(b.ultima_caixa().texto, std::string("Operador R Inválido !!!"));
        QCOMPARE(b.ultima_caixa().titulo, std::string("ERRO !!!"));
        QVERIFY(b.editor_operando()->isVisible());
        b.digita("1");
        b.enter();
        QCOMPARE(b.cel(1, 1).operando, std::string("R1"));

        // "Limpar" asks first; No keeps the program, Yes clears it.
        b.botao(nomes_form1::limpar)->click();
        QCOMPARE(b.ultima_caixa().tipo, DialogosRoteiro::Tipo::pergunta);
        QCOMPARE(b.ultima_caixa().texto, std::string("Deseja apagar todo o programa do editor?"));
        QCOMPARE(b.ultima_caixa().titulo, std::string("INFORMAÇÃO"));
        QCOMPARE(b.ultima_caixa().icone, Icone::nenhum);
        QCOMPARE(b.cel(1, 1).tipo, T::NA);
        b.dialogos.respostas.push_back(true);
        b.botao(nomes_form1::limpar)->click();
        QCOMPARE(b.cel(1, 1).tipo, T::vazio);
    }

    void shortcutsOnlyWithoutCtrlAltAndOutsideTheComment() {
        Bancada b;
        b.digita("a", Qt::AltModifier);
        b.digita("b", Qt::ControlModifier);
        QCOMPARE(b.cel(1, 1).tipo, T::vazio);
        QVERIFY(!b.editor_operando()->isVisible());

        // Letters typed into a row comment are its text, not elements.
        QTest::mouseDClick(b.grade().superficie(), Qt::LeftButton, {},
                           korvel::editor::qt::retangulo_rotulo_linha(1).center());
        QLineEdit* comentario = b.grade().editor_comentario();
        QVERIFY(comentario->isVisible());
        comentario->setFocus();
        comentario->clear();
        b.digita("ahb");
        b.enter();
        QVERIFY(!comentario->isVisible());
        QCOMPARE(b.estado().programa.rotulo_linha(1), std::string("ahb"));
        for (int c = 1; c <= 7; ++c)
            QCOMPARE(b.cel(c, 1).tipo, T::vazio);
    }

    void arrowsScrollTheGrid() {
        Bancada b;
        b.clica(1, 5);
        b.tecla(Qt::Key_Down);
        QCOMPARE(b.rotulo(nomes_form1::legenda_linha), QStringLiteral("Lin: 6"));
        QCOMPARE(b.grade().posicao_rolagem(), 82);
        b.tecla(Qt::Key_Down);
        QCOMPARE(b.grade().posicao_rolagem(), 164);
        b.tecla(Qt::Key_Up);
        QCOMPARE(b.rotulo(nomes_form1::legenda_linha), QStringLiteral("Lin: 6"));
        QCOMPARE(b.grade().posicao_rolagem(), 82);
        b.clica(1, 3);
        b.tecla(Qt::Key_Up);
        QCOMPARE(b.rotulo(nomes_form1::legenda_linha), QStringLiteral("Lin: 2"));
        QCOMPARE(b.grade().posicao_rolagem(), 0);
    }

    void aLetterTypedInTheEditorOpensNoMenu() {
        Bancada b;
        QMenuBar* barra = b.form1().ActionMainMenuBar1();
        QMenu* arquivo = barra->findChild<QMenu*>(QStringLiteral("Arquivo"));
        QSignalSpy abrir(b.form1().acao(nomes_form1::abrir), &QAction::triggered);
        // "Arquivo" clicked and closed with Escape leaves the menu bar holding the keyboard.
        const auto abre_e_fecha_arquivo = [&] {
            QTest::mouseClick(barra, Qt::LeftButton, {},
                              barra->actionGeometry(arquivo->menuAction()).center());
            QTRY_VERIFY(arquivo->isVisible());
            QTest::keyClick(arquivo, Qt::Key_Escape);
            QTRY_VERIFY(!arquivo->isVisible());
        };

        abre_e_fecha_arquivo();
        b.clica(1, 1); // the grid takes the keyboard back
        QVERIFY(!barra->hasFocus());
        b.digita("ai1");
        b.enter();
        QCOMPARE(b.cel(1, 1).tipo, T::NA);
        QCOMPARE(b.cel(1, 1).operando, std::string("I1"));
        QVERIFY(!arquivo->isVisible());
        QCOMPARE(abrir.count(), 0);

        // Without that click, a letter the editor takes still goes no further.
        b.tecla(Qt::Key_Right);
        abre_e_fecha_arquivo();
        b.digita("a");
        QCOMPARE(b.cel(2, 1).tipo, T::NA);
        QVERIFY(!arquivo->isVisible());
        b.digita("i2");
        b.enter();

        // While simulating the palette is off, but its letters do not open menus either.
        b.partida.controle_editor().define_simulando(true);
        abre_e_fecha_arquivo();
        b.digita("a");
        QVERIFY(!arquivo->isVisible());
        QCOMPARE(abrir.count(), 0);
    }

    void keysKeepTheCursorInView() {
        Bancada b;
        TFrame2& g = b.grade();
        const auto cursor_a_vista = [&] {
            const QRect cel = retangulo_celula(b.estado().cursor.coluna, b.estado().cursor.linha);
            return cel.top() >= g.posicao_rolagem() &&
                   cel.bottom() < g.posicao_rolagem() + g.viewport()->height();
        };
        // The wheel leaves the cursor far above; an arrow brings it back into view.
        g.rola_para(40 * korvel::editor::qt::passo_linha);
        QVERIFY(!cursor_a_vista());
        b.tecla(Qt::Key_Right);
        QVERIFY(cursor_a_vista());
        // And an element placed out of sight is shown where it went.
        g.rola_para(40 * korvel::editor::qt::passo_linha);
        b.digita("h");
        QCOMPARE(b.cel(2, 1).tipo, T::H);
        QVERIFY(cursor_a_vista());
        // Below the view too: one step of scrolling does not reach it.
        b.clica(1, 10);
        g.rola_para(0);
        b.tecla(Qt::Key_Down);
        QCOMPARE(b.rotulo(nomes_form1::legenda_linha), QStringLiteral("Lin: 11"));
        QVERIFY(cursor_a_vista());
    }

    void simulationHidesTheCursorAndEditors() {
        Bancada b;
        ControleEditor& controle = b.partida.controle_editor();
        b.digita("ai1");
        b.enter();
        b.clica(1, 1);
        b.digita("A"); // an entry left open when the simulation starts
        QVERIFY(b.editor_operando()->isVisible());
        controle.define_simulando(true);
        QVERIFY(!b.grade().cursor_visivel());
        QVERIFY(!b.editor_operando()->isVisible());
        const auto antes = b.estado().programa;
        const auto geracao = controle.geracao();
        b.digita("h5");
        b.tecla(Qt::Key_Delete);
        b.tecla(Qt::Key_Return);
        QCOMPARE(b.estado().programa, antes);
        QCOMPARE(controle.geracao(), geracao);
        QVERIFY(!b.editor_operando()->isVisible());

        controle.define_simulando(false);
        QVERIFY(b.grade().cursor_visivel());
        QVERIFY(b.editor_operando()->isVisible()); // the entry is still there
        b.digita("i1");
        b.enter();
        QCOMPARE(b.cel(1, 1).operando, std::string("I1"));

        // On the operand label a double-click edits, unless the simulation runs: then it forces.
        controle.define_simulando(true);
        b.duplo_clique(1, 1, {10, 8});
        QVERIFY(b.estado().tabelas.bits_i[1]);
        QVERIFY(!b.editor_operando()->isVisible());
        controle.define_simulando(false);
        b.duplo_clique(1, 1, {10, 8});
        QVERIFY(b.estado().tabelas.bits_i[1]);
        QVERIFY(b.editor_operando()->isVisible());
        QCOMPARE(b.editor_operando()->text(), QStringLiteral("R"));
    }

    void menuMessages() {
        Bancada b;
        auto& cel = b.estado().programa.celula(7, 3);
        cel.tipo = T::MENU;
        cel.parametros[korvel::editor::param::preset] = "1";
        b.estado().programa.mensagem_menu(2) = "M2,OLA";
        b.grade().atualiza();
        b.duplo_clique(7, 3, {30, 34});
        QLineEdit* ed = b.editor_operando();
        QVERIFY(ed->isVisible());
        QCOMPARE(ed->pos(), canto(7, 3) + QPoint(19, 25));
        QCOMPARE(ed->width(), 20);
        b.digita("3");
        b.enter();
        QVERIFY(!ed->isVisible());
        const char* esperados[] = {"M1,", "M2,OLA", "M3,"};
        for (int n = 1; n <= 10; ++n) {
            QLineEdit* m = b.grade().editor_mensagem(n);
            QCOMPARE(m->isVisible(), n <= 3);
            if (n > 3) continue;
            QCOMPARE(m->pos(), canto(7, 3) + QPoint(-100, 25 * n + 25));
            QCOMPARE(m->text(), QString::fromLatin1(esperados[n - 1]));
        }
        // Shortcuts are off, and the cursor holds but for Up.
        b.tecla(Qt::Key_Left);
        b.tecla(Qt::Key_Down);
        QCOMPARE(b.rotulo(nomes_form1::legenda_coluna), QStringLiteral("Col: 7"));
        QCOMPARE(b.rotulo(nomes_form1::legenda_linha), QStringLiteral("Lin: 3"));

        QLineEdit* m3 = b.grade().editor_mensagem(3);
        QTest::mouseClick(m3, Qt::LeftButton);
        m3->setFocus();
        b.digita("wA 1");
        QCOMPARE(m3->text(), QStringLiteral("M3,A 1"));
        QCOMPARE(b.estado().programa.mensagem_menu(3), std::string("M3,A 1"));
        for (int i = 0; i < 5; ++i)
            b.tecla(Qt::Key_Backspace);
        QCOMPARE(m3->text(), QStringLiteral("M3,"));
        for (int c = 1; c <= 6; ++c)
            QCOMPARE(b.cel(c, 3).tipo, T::vazio);

        // Deleting the MENU takes its message editors with it.
        b.tecla(Qt::Key_Delete);
        QCOMPARE(b.cel(7, 3).tipo, T::vazio);
        for (int n = 1; n <= 10; ++n)
            QVERIFY(!b.grade().editor_mensagem(n)->isVisible());
    }
};

QTEST_MAIN(TesteEdicaoJanela)
#include "test_edicao_janela.moc"
