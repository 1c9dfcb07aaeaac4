// The menu designer window: its rows, the type rules as the user triggers them, and its buttons.

#include "ide/hmi/arquivo_mmi.h"
#include "ide/hmi/qt/form7.h"
#include "ide/hmi/qt/nomes_form7.h"
#include "tests/support/dialogos_roteiro.h"
#include "tests/support/pasta_temporaria.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <memory>

namespace fs = std::filesystem;
using korvel::hmi::qt::Tform7;
using korvel::teste::DialogosRoteiro;
namespace n = korvel::hmi::qt::nomes_form7;

namespace {

// A shown designer window over a temporary folder. File paths queued in dialogos.arquivos are what
// the form's file dialogs return, and the message texts it shows collect in dialogos.textos().
struct Janela {
    korvel::teste::PastaTemporaria tmp;
    DialogosRoteiro dialogos;
    // Read through the lambda whenever the form asks, so a test may change the model after
    // construction.
    int modelo = 21;
    std::unique_ptr<Tform7> form;

    // The rows are created by the first show(), so every helper below needs the window already
    // shown.
    Janela() : form(std::make_unique<Tform7>(dialogos, tmp.caminho(), [this] { return modelo; })) {
        form->show();
    }
    // Looks a row's box up by the name na_linha gives it. The result is null when no such control
    // exists.
    QComboBox* combo(const char* arranjo, int r) const {
        return form->findChild<QComboBox*>(n::na_linha(arranjo, r));
    }
    QLineEdit* memo(const char* arranjo, int r) const {
        return form->findChild<QLineEdit*>(n::na_linha(arranjo, r));
    }
    // A pick from the list, as the user makes it.
    void escolhe(const char* arranjo, int r, const QString& item) const {
        QComboBox* c = combo(arranjo, r);
        // Selecting by index raises the same signals as a user's pick. An item missing from the
        // list gives index -1 and clears the selection.
        c->setCurrentIndex(c->findText(item));
    }
    void digita_memo(const char* arranjo, int r, const QString& texto) const {
        QLineEdit* e = memo(arranjo, r);
        // Selecting everything first makes the typed text replace the old content, not add to it.
        e->selectAll();
        QTest::keyClicks(e, texto);
    }
    // Typing into the box's edit field.
    void digita(const char* arranjo, int r, const QString& texto) const {
        QComboBox* c = combo(arranjo, r);
        c->lineEdit()->selectAll();
        // keyClicks types one character at a time, so the form's rules run on each partial word,
        // as they would for a user.
        QTest::keyClicks(c->lineEdit(), texto);
    }
};

// The box's items in list order.
QStringList itens(QComboBox* c) {
    QStringList l;
    for (int i = 0; i < c->count(); ++i)
        l << c->itemText(i);
    return l;
}

// Every row control as the user sees it: its text, its list and whether it takes input.
QStringList tela(const Janela& j) {
    // One entry per existing control, across all arrays and rows 1 to 15. A combo gives
    // name=text|items|enabled and a line edit gives name=text, so two snapshots compare the whole
    // visible state at once.
    QStringList t;
    for (const char* a : n::arranjos)
        for (int r = 1; r <= 15; ++r) {
            const QString nome = n::na_linha(a, r);
            if (QComboBox* c = j.form->findChild<QComboBox*>(nome))
                t << nome + "=" + c->currentText() + "|" + itens(c).join(',') + "|" +
                         QString::number(c->isEnabled());
            else if (QLineEdit* e = j.form->findChild<QLineEdit*>(nome))
                t << nome + "=" + e->text();
        }
    return t;
}

} // namespace

// Each private slot is one test case, which QTEST_MAIN runs in declaration order.
class TesteForm7 : public QObject {
    Q_OBJECT
private slots:
    // Before the first show no row control exists. The widget count after a hide and second show
    // proves the rows are not built twice.
    void rowsAreBuiltOnceOnTheFirstShowing() {
        DialogosRoteiro d;
        korvel::teste::PastaTemporaria tmp;
        Tform7 f(d, tmp.caminho(), [] { return 21; });
        QVERIFY(!f.menus_criados());
        QVERIFY(!f.findChild<QComboBox*>(n::na_linha(n::tipos_l1, 1)));
        f.show();
        QVERIFY(f.menus_criados());
        const int controles = f.findChildren<QWidget*>().size();
        f.hide();
        f.show();
        QCOMPARE(f.findChildren<QWidget*>().size(), controles);
        for (const char* a : n::arranjos)
            for (int r = 1; r <= 15; ++r)
                QVERIFY2(f.findChild<QWidget*>(n::na_linha(a, r)), qPrintable(n::na_linha(a, r)));
        auto* op2 = f.findChild<QComboBox*>(n::na_linha(n::operandos_l2, 15));
        QCOMPARE(op2->currentText(), QStringLiteral("Operador"));
        QVERIFY(!op2->isEnabled());
        // The pixel placement of row 15's line-2 operand box, the last of the layout.
        QCOMPARE(op2->geometry(), QRect(720, 450, 70, 20));
        QVERIFY(f.findChild<QPushButton*>(n::monta_codigo));
        // The generated-code box stays hidden while the window is shown.
        QVERIFY(!f.findChild<QPlainTextEdit*>(n::codigo_gerado)->isVisible());
        QVERIFY(f.findChild<QAction*>(n::abrir));
    }

    // The window opens at its own place, and a box too narrow for its text shows the text's start
    // ("Multiplicador", "Operador"), on the first showing and after a file is read.
    void theWindowsPlaceAndTheStartOfEveryBoxText() {
        Janela j;
        QCOMPARE(j.form->pos(), QPoint(317, 107));
        // Returns the name and text of the first combo whose edit cursor is not at position 0, or
        // an empty string when every box shows its text from the start.
        const auto mostram_o_inicio = [&] {
            for (QComboBox* c : j.form->findChildren<QComboBox*>())
                if (c->lineEdit()->cursorPosition() != 0) return c->objectName() + ": " + c->currentText();
            return QString();
        };
        QCOMPARE(mostram_o_inicio(), QString());
        j.escolhe(n::tipos_l1, 3, QStringLiteral("Visualizar"));
        j.escolhe(n::tipos_l2, 3, QStringLiteral("Cursor-Edit"));
        j.escolhe(n::mults_l1, 3, QStringLiteral("x 0.01"));
        j.dialogos.arquivos.push_back((j.tmp / "menu.mmi").string());
        // Saves to the queued menu.mmi. An empty file is then opened before menu.mmi, so the final
        // state comes from a load over rows that a load already reset.
        j.form->FileSaveAs1Accept();
        korvel::hmi::Menu vazio;
        j.dialogos.arquivos.push_back((j.tmp / "vazio.mmi").string());
        // salva_arquivo_mmi returns nullopt on success and an error otherwise.
        QCOMPARE(korvel::hmi::salva_arquivo_mmi(j.tmp / "vazio.mmi", vazio), std::nullopt);
        j.form->FileOpen1Accept();
        j.dialogos.arquivos.push_back((j.tmp / "menu.mmi").string());
        j.form->FileOpen1Accept();
        // The line-1 multiplier chosen before saving comes back from the file.
        QCOMPARE(j.combo(n::mults_l1, 3)->currentText(), QStringLiteral("x 0.01"));
        QCOMPARE(mostram_o_inicio(), QString());
    }

    void typeRulesRunOnPicksAndKeystrokes() {
        Janela j;
        // SubMenu-R, a count, then Visualizar: the old count stays shown.
        j.escolhe(n::tipos_l1, 2, QStringLiteral("SubMenu-R"));
        QVERIFY(j.combo(n::operandos_l1, 2)->isEnabled());
        QCOMPARE(itens(j.combo(n::operandos_l2, 2)).first(), QStringLiteral("R40"));
        j.escolhe(n::operandos_l1, 2, QStringLiteral("12"));
        j.escolhe(n::tipos_l1, 2, QStringLiteral("Visualizar"));
        QCOMPARE(j.combo(n::operandos_l1, 2)->currentText(), QStringLiteral("12"));
        QCOMPARE(itens(j.combo(n::operandos_l1, 2)).last(), QStringLiteral("L9"));
        // menu() is indexed from 0, so index 1 is designer row 2. The model holds the kept count.
        QCOMPARE(j.form->menu()[1].operando_l1.texto, std::string("12"));

        // Editar gives M21; typed letter by letter the rule acts once the word is whole.
        j.digita(n::tipos_l2, 3, QStringLiteral("Editar"));
        QCOMPARE(j.combo(n::operandos_l2, 3)->currentText(), QStringLiteral("M21"));
        QVERIFY(j.combo(n::operandos_l2, 3)->isEnabled());
        // Typed text is kept, never added to the list.
        j.digita(n::operandos_l2, 3, QStringLiteral("M021"));
        QCOMPARE(j.combo(n::operandos_l2, 3)->currentText(), QStringLiteral("M021"));
        QVERIFY(!itens(j.combo(n::operandos_l2, 3)).contains(QStringLiteral("M021")));
        QCOMPARE(j.form->menu()[2].operando_l2.texto, std::string("M021"));
        // Without a completer, typed text is not auto-completed to a list item.
        QVERIFY(!j.combo(n::operandos_l2, 3)->completer());

        // TIPO changes nothing.
        j.escolhe(n::tipos_l2, 3, QStringLiteral("TIPO"));
        QCOMPARE(j.combo(n::operandos_l2, 3)->currentText(), QStringLiteral("M021"));
    }

    // Typing stops at 16 characters, and the model receives the same cut text.
    void memosLimitTypingButKeepALoadedText() {
        Janela j;
        QLineEdit* e = j.memo(n::textos_l1, 1);
        j.digita_memo(n::textos_l1, 1, QStringLiteral("abcdefghijklmnopqrst"));
        QCOMPARE(e->text(), QStringLiteral("abcdefghijklmnop"));
        QCOMPARE(j.form->menu()[0].texto_l1, std::string("abcdefghijklmnop"));

        // A file with a 20-character text and L10 on line 1.
        korvel::hmi::Menu m;
        // Twenty characters, beyond the typing limit, to show that a loaded text is not cut.
        m[0].texto_l1 = "12345678901234567890";
        m[0].operando_l1.texto = "L10";
        m[0].texto_l2 = "x";
        const fs::path arquivo = j.tmp / "longo.mmi";
        // The save returns an error only on failure, so false here means the file was written.
        QVERIFY(!korvel::hmi::salva_arquivo_mmi(arquivo, m));
        j.dialogos.arquivos.push_back(arquivo.string());
        j.form->FileOpen1Accept();
        QCOMPARE(e->text(), QStringLiteral("12345678901234567890"));
        // After the load, row 1 shows Visualizar, with the after-load list that ends at L10.
        QCOMPARE(j.combo(n::tipos_l1, 1)->currentText(), QStringLiteral("Visualizar"));
        QCOMPARE(itens(j.combo(n::operandos_l1, 1)).last(), QStringLiteral("L10"));
        QCOMPARE(j.combo(n::operandos_l1, 1)->currentText(), QStringLiteral("L10"));
        // Typing more is refused, deleting is not.
        e->end(false);
        QTest::keyClicks(e, QStringLiteral("x"));
        QCOMPARE(e->text().size(), 20);
        QTest::keyClick(e, Qt::Key_Backspace);
        QCOMPARE(e->text().size(), 19);
        QCOMPARE(j.form->menu()[0].texto_l1.size(), 19u);
    }

    // The missing file gives exactly one message naming it, and the rows keep what was typed
    // before.
    void failedOpenAndRefusedSaveReportAndKeepTheRows() {
        Janela j;
        j.escolhe(n::tipos_l2, 1, QStringLiteral("Editar"));
        j.digita_memo(n::textos_l1, 1, QStringLiteral("a!b"));
        j.dialogos.arquivos.push_back((j.tmp / "falta.mmi").string());
        j.form->FileOpen1Accept();
        QCOMPARE(j.dialogos.textos().size(), std::size_t{1});
        QVERIFY(j.dialogos.textos().back().find("falta.mmi") != std::string::npos);
        QCOMPARE(j.combo(n::operandos_l2, 1)->currentText(), QStringLiteral("M21"));
        QCOMPARE(j.memo(n::textos_l1, 1)->text(), QStringLiteral("a!b"));

        // The save is refused, with a message that names Linha 1, while row 1's text is "a!b", and
        // no file appears. After retyping it as "ab" the same name saves with .mmi added.
        j.dialogos.arquivos.push_back((j.tmp / "novo").string());
        j.form->FileSaveAs1Accept();
        QVERIFY(j.dialogos.textos().back().find("Linha 1") != std::string::npos);
        QVERIFY(!fs::exists(j.tmp / "novo.mmi"));
        j.digita_memo(n::textos_l1, 1, QStringLiteral("ab"));
        j.dialogos.arquivos.push_back((j.tmp / "novo").string());
        j.form->FileSaveAs1Accept();
        // The saved size is fixed. Both this save and the one in the foreign-file test are 18900
        // bytes.
        QCOMPARE(fs::file_size(j.tmp / "novo.mmi"), std::uintmax_t{18900});
    }

    // Model 21's folder is firmware_KTRV31_IHM. The first click, without the folder, reports once.
    // The second click writes ihm.c and shows no new message.
    void montarCodigoWritesIntoTheModelFolderOrReports() {
        Janela j;
        j.digita_memo(n::textos_l1, 1, QStringLiteral("Ola"));
        j.digita_memo(n::textos_l2, 1, QStringLiteral("Korvel"));
        j.escolhe(n::tipos_l2, 1, QStringLiteral("Texto"));
        auto* montar = j.form->findChild<QPushButton*>(n::monta_codigo);
        montar->click(); // model 21's folder does not exist yet
        QCOMPARE(j.dialogos.textos().size(), std::size_t{1});
        fs::create_directories(j.tmp / "firmware_KTRV31_IHM");
        montar->click();
        QCOMPARE(j.dialogos.textos().size(), std::size_t{1});
        QVERIFY(fs::exists(j.tmp / "firmware_KTRV31_IHM" / "ihm.c"));
        // The line-2 text is written at LCD address 0x40.
        QVERIFY(j.form->findChild<QPlainTextEdit*>(n::codigo_gerado)
                    ->toPlainText()
                    .contains(QStringLiteral("lcd_wrstring_p(PSTR(\"Korvel\"),0x40);")));
    }

    // A file that is no menu is refused with a message naming it, and the rows stay as typed; a
    // designer's own save still opens.
    void aForeignFileIsRefusedAndTheRowsStay() {
        Janela j;
        j.digita_memo(n::textos_l1, 1, QStringLiteral("Temperatura"));
        j.escolhe(n::tipos_l1, 1, QStringLiteral("Visualizar"));
        j.escolhe(n::operandos_l1, 1, QStringLiteral("M3"));
        j.digita_memo(n::textos_l2, 2, QStringLiteral("Ajuste"));
        j.escolhe(n::tipos_l2, 2, QStringLiteral("Editar"));
        j.escolhe(n::mults_l2, 2, QStringLiteral("x 0.1"));
        const QStringList antes = tela(j);

        // 3000 bytes from a linear congruential step with a fixed seed, keeping bits from 16 up,
        // so the garbage file is the same on every run.
        std::string aleatorio(3000, '\0');
        unsigned semente = 12345;
        for (char& c : aleatorio)
            c = static_cast<char>((semente = semente * 1103515245u + 12345u) >> 16);
        // A plain text file and a garbage file. Each open must add one message quoting the path,
        // and the snapshot taken by tela must stay unchanged.
        std::ofstream(j.tmp / "texto.mmi", std::ios::binary) << "nao e um menu\r\nfim\r\n";
        std::ofstream(j.tmp / "lixo.mmi", std::ios::binary) << aleatorio;
        std::size_t caixas = 0;
        for (const char* nome : {"texto.mmi", "lixo.mmi"}) {
            j.dialogos.arquivos.push_back((j.tmp / nome).string());
            j.form->FileOpen1Accept();
            QCOMPARE(j.dialogos.textos().size(), ++caixas);
            QVERIFY2(j.dialogos.textos().back().find("\"" + (j.tmp / nome).string() +
                                                     "\" não é um arquivo de menu") != std::string::npos,
                     j.dialogos.textos().back().c_str());
            QCOMPARE(tela(j), antes);
        }

        // The designer's own save is reopened after row 2's type was changed to Texto. The load
        // restores Editar and adds no message.
        j.dialogos.arquivos.push_back((j.tmp / "salvo.mmi").string());
        j.form->FileSaveAs1Accept();
        QCOMPARE(fs::file_size(j.tmp / "salvo.mmi"), std::uintmax_t{18900});
        j.escolhe(n::tipos_l2, 2, QStringLiteral("Texto"));
        j.dialogos.arquivos.push_back((j.tmp / "salvo.mmi").string());
        j.form->FileOpen1Accept();
        QCOMPARE(j.dialogos.textos().size(), std::size_t{2});
        QCOMPARE(j.combo(n::tipos_l2, 2)->currentText(), QStringLiteral("Editar"));
        QCOMPARE(j.combo(n::tipos_l1, 1)->currentText(), QStringLiteral("Visualizar"));
    }

    // A row filled in but for its line-2 multiplier gets no code: the file is written all the same,
    // and one box names the row and what it lacks.
    void montarCodigoNamesTheRowsItLeavesOut() {
        // Row 2 is complete except for its line-2 multiplier, left at the placeholder.
        Janela j;
        fs::create_directories(j.tmp / "firmware_KTRV31_IHM");
        j.digita_memo(n::textos_l1, 2, QStringLiteral("Nivel"));
        j.digita_memo(n::textos_l2, 2, QStringLiteral("Tanque"));
        j.escolhe(n::tipos_l2, 2, QStringLiteral("Visualizar"));
        j.escolhe(n::operandos_l2, 2, QStringLiteral("M3"));
        j.form->findChild<QPushButton*>(n::monta_codigo)->click();
        QVERIFY(fs::exists(j.tmp / "firmware_KTRV31_IHM" / "ihm.c"));
        QCOMPARE(j.dialogos.textos().size(), std::size_t{1});
        // A single message lists each left-out row with what it lacks.
        QCOMPARE(
            j.dialogos.textos().back(),
            std::string("O código foi gerado sem estas linhas do menu:\nLinha 2: o multiplicador da linha 2 "
                        "ficou em \"Multiplicador\"."));

        // Once the multiplier is set, no new message appears and the row's code prints M[3] at
        // 0x4a.
        j.escolhe(n::mults_l2, 2, QStringLiteral("x 1"));
        j.form->findChild<QPushButton*>(n::monta_codigo)->click();
        QCOMPARE(j.dialogos.textos().size(), std::size_t{1});
        QVERIFY(j.form->findChild<QPlainTextEdit*>(n::codigo_gerado)
                    ->toPlainText()
                    .contains(QStringLiteral("imprime_inteiro(M[3],0,0x4a);")));
    }
};

// QTEST_MAIN builds main with a Qt application. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp.
QTEST_MAIN(TesteForm7)
#include "test_form7.moc"
