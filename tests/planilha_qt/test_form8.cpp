// The communication sheet window: its controls by design name, "Monta Código" and the sheet file.

#include "ide/planilha/qt/form8.h"
#include "ide/planilha/qt/nomes_form8.h"
#include "tests/support/dialogos_roteiro.h"
#include "tests/support/pasta_temporaria.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>

namespace fs = std::filesystem;
using korvel::planilha::EstadoPlanilha;
using korvel::planilha::qt::TForm8;
using korvel::teste::DialogosRoteiro;
namespace pl = korvel::planilha;
namespace nomes_form8 = korvel::planilha::qt::nomes_form8;

namespace {

// Test fixture for one window. The members are declared before form, so they are built before the
// form and destroyed after it. The lambdas given to the form can therefore still reach tmp and
// modelo for as long as the form exists.
struct Janela {
    korvel::teste::PastaTemporaria tmp;
    DialogosRoteiro dialogos;
    int modelo = 24; // a model without the folder check
    std::vector<korvel::compiler::PlanilhaComunicacao> entregues;
    std::unique_ptr<TForm8> form;

    // Both lambdas capture this and read tmp and modelo each time they are called. That is why a
    // test can set j.modelo after construction and the next "Monta Código" sees the new value.
    Janela()
        : form(std::make_unique<TForm8>(
              dialogos, [this] { return tmp.caminho(); }, [this] { return modelo; })) {
        // Every delivered sheet is copied into entregues, so its size counts the "Monta Código"
        // runs that reached the handler.
        form->ao_montar = [this](const korvel::compiler::PlanilhaComunicacao& p) { entregues.push_back(p); };
        form->show();
    }
    // Indexes nomes_combos by the Combo enum value and finds the combo by that design name. The
    // length is passed explicitly because a string_view need not end in a zero byte. Returns null
    // if no child has the name.
    QComboBox* combo(pl::Combo k) const {
        const std::string_view nome = pl::nomes_combos[static_cast<std::size_t>(k)];
        return form->findChild<QComboBox*>(QLatin1String(nome.data(), static_cast<qsizetype>(nome.size())));
    }
    // A pick from the list, as the user makes it.
    void escolhe(pl::Combo k, const QString& item) const {
        // A failing QVERIFY here returns only from escolhe, not from the calling test function.
        QComboBox* c = combo(k);
        QVERIFY(c);
        // MatchExactly lets "" select the blank count item and keeps "1" from matching a longer
        // text.
        const int i = c->findText(item, Qt::MatchExactly);
        QVERIFY2(i >= 0, qPrintable(item));
        c->setCurrentIndex(i);
    }
    // click() runs the button's slot before returning, so entregues and dialogos are already
    // updated when monta() returns.
    void monta() const { form->findChild<QPushButton*>(nomes_form8::monta_codigo)->click(); }
    QString memo2() const {
        return form->findChild<QPlainTextEdit*>(nomes_form8::codigo_gerado)->toPlainText();
    }
    // Finds a QAction by object name and triggers it; the scripted dialogs stand in for the file
    // chooser.
    void aciona(const char* acao) const { form->findChild<QAction*>(QString::fromLatin1(acao))->trigger(); }
};

// Collects every item text in order, so a whole list can be compared at once.
QStringList itens(QComboBox* c) {
    QStringList l;
    for (int i = 0; i < c->count(); ++i)
        l << c->itemText(i);
    return l;
}

// Read in binary so the CR LF pairs are compared byte for byte; a missing file yields an empty
// string.
std::string le(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

} // namespace

class TesteForm8 : public QObject {
    Q_OBJECT
private slots:
    void controlsCarryTheirDesignNamesAndStartAtTheirTitles() {
        Janela j;
        QCOMPARE(j.form->objectName(), QLatin1String(nomes_form8::janela));
        QCOMPARE(j.form->windowTitle(), QStringLiteral("Planilha de Comunicação"));
        QCOMPARE(itens(j.combo(pl::temporizador)), (QStringList{"Temporizador", "T1", "T2", "T3"}));
        QCOMPARE(itens(j.combo(pl::porta)), (QStringList{"Porta de Comunicação", "Porta1"}));
        QCOMPARE(itens(j.combo(pl::tipo_1)), (QStringList{"Tipo", "Leitura", "Escrita"}));
        QCOMPARE(itens(j.combo(pl::quantidade_1)),
                 (QStringList{"Quantidade de Memórias", "1", "2", "3", "4"}));
        // Block 3's count list ends with an empty item that block 1's does not have; later tests
        // pick it.
        QCOMPARE(itens(j.combo(pl::quantidade_3)),
                 (QStringList{"Quantidade de Memórias", "1", "2", "3", "4", ""}));
        // A title item plus memory items, with M20 at index 20.
        QCOMPARE(j.combo(pl::memoria_3)->count(), 21);
        QCOMPARE(j.combo(pl::memoria_3)->itemText(20), QStringLiteral("M20"));
        // Every name listed in nomes_combos must resolve to a combo that starts on its title item
        // and cannot be typed into.
        for (auto n : korvel::planilha::nomes_combos) {
            QComboBox* c = j.form->findChild<QComboBox*>(QString::fromLatin1(n.data(), n.size()));
            QVERIFY2(c, n.data());
            QCOMPARE(c->currentIndex(), 0);
            QVERIFY(!c->isEditable());
        }
        // Each block's combos sit in its "Dados" box, type on top.
        auto* dados2 = j.combo(pl::tipo_2)->parentWidget();
        QCOMPARE(qobject_cast<QGroupBox*>(dados2)->title(), QStringLiteral("Dados - 2"));
        QCOMPARE(j.combo(pl::quantidade_2)->parentWidget(), dados2);
        QVERIFY(j.combo(pl::tipo_2)->y() < j.combo(pl::quantidade_2)->y());
        QVERIFY(j.combo(pl::quantidade_2)->y() < j.combo(pl::memoria_2)->y());
        QCOMPARE(qobject_cast<QGroupBox*>(j.combo(pl::temporizador)->parentWidget())->title(),
                 QStringLiteral("Controle"));
        QCOMPARE(j.form->findChild<QPushButton*>(nomes_form8::monta_codigo)->text(),
                 QStringLiteral("Monta Código"));
        // Both text boxes exist but stay hidden; memo2() still reads the hidden generated code.
        QVERIFY(!j.form->findChild<QPlainTextEdit*>(nomes_form8::memo1)->isVisibleTo(j.form.get()));
        QVERIFY(!j.form->findChild<QPlainTextEdit*>(nomes_form8::codigo_gerado)->isVisibleTo(j.form.get()));
        QCOMPARE(j.form->findChild<QAction*>(nomes_form8::abrir)->text(), QStringLiteral("&Abrir..."));
        QCOMPARE(j.form->findChild<QAction*>(nomes_form8::salvar_como)->text(),
                 QStringLiteral("Salvar Como..."));
    }

    // One read block on T1 gives a cycle of 11; the timer stored in the sheet is the one chosen
    // when the code was made.
    void montaCodigoHandsOverTheLinesWithTheTimerItWasMadeFor() {
        Janela j;
        j.escolhe(pl::temporizador, "T1");
        j.escolhe(pl::tipo_1, "Leitura");
        j.escolhe(pl::quantidade_1, "2");
        j.escolhe(pl::memoria_1, "M5");
        j.monta();
        QCOMPARE(j.entregues.size(), std::size_t{1});
        QCOMPARE(j.entregues[0].ciclo_comunicacao, 11);
        QVERIFY(j.entregues[0].planilha_ativa);
        QCOMPARE(j.entregues[0].temporizador, std::string("T1"));
        QVERIFY(j.memo2().startsWith(QStringLiteral("unsigned char i;\nIT[1]=!T[1];\nif (AT[1]==2) {")));
        // Setting the timer back changes nothing until the next "Monta Código".
        j.escolhe(pl::temporizador, "Temporizador");
        // planilha() keeps the last made sheet until "Monta Código" runs again.
        QCOMPARE(j.form->planilha().temporizador, std::string("T1"));
        QCOMPARE(j.form->planilha().ciclo_comunicacao, 11);
        j.monta();
        QCOMPARE(j.entregues.size(), std::size_t{2});
        // With no timer chosen, an inactive sheet with no lines and cycle 0 is still delivered, so
        // the receiver drops the old one.
        QVERIFY(!j.entregues[1].planilha_ativa);
        QCOMPARE(j.entregues[1].ciclo_comunicacao, 0);
        QVERIFY(j.entregues[1].linhas.empty());
        QVERIFY(j.memo2().isEmpty());
        // Block 1 was still chosen: one notice says why nothing came of it.
        QCOMPARE(j.dialogos.textos(),
                 (std::vector<std::string>{"Nenhum código foi gerado:\n\"Controle\": falta "
                                           "escolher \"Temporizador\"."}));
    }

    // Block 2 with its empty count item: the code is made without it, and one notice says so.
    void montaCodigoNamesTheBlockItLeavesOut() {
        // Block 1 alone gives cycle 11. Once block 2 gets a count of 1 the cycle becomes 15, so
        // that write block adds 4.
        Janela j;
        j.escolhe(pl::temporizador, "T1");
        j.escolhe(pl::tipo_1, "Leitura");
        j.escolhe(pl::quantidade_1, "2");
        j.escolhe(pl::memoria_1, "M5");
        j.escolhe(pl::tipo_2, "Escrita");
        j.escolhe(pl::quantidade_2, "");
        j.escolhe(pl::memoria_2, "M10");
        j.monta();
        QCOMPARE(j.entregues.size(), std::size_t{1});
        QCOMPARE(j.entregues[0].ciclo_comunicacao, 11);
        QCOMPARE(
            j.dialogos.textos(),
            (std::vector<std::string>{"O código foi gerado sem estes blocos:\n\"Dados - 2\": \"Quantidade de "
                                      "Memórias\" está em branco."}));
        // The left-out-block notice carries a warning title.
        QCOMPARE(j.dialogos.registros.back().titulo, std::string("Atenção !!!"));
        j.escolhe(pl::quantidade_2, "1");
        j.monta();
        // The second run, with every block complete, adds no notice: the count stays at 1.
        QCOMPARE(j.dialogos.textos().size(), std::size_t{1});
        QCOMPARE(j.entregues[1].ciclo_comunicacao, 15);
    }

    // modelo is read at "Monta Código" time, so setting it here switches the folder check on.
    void montaCodigoLooksForTheFirmwareFolderOnModelsThatKnowIt() {
        Janela j;
        j.modelo = 1;
        j.escolhe(pl::temporizador, "T2");
        j.escolhe(pl::tipo_1, "Escrita");
        j.escolhe(pl::quantidade_1, "1");
        j.escolhe(pl::memoria_1, "M10");
        j.monta();
        // The folder is missing: one error, and the lines stand.
        QCOMPARE(j.dialogos.registros.size(), std::size_t{1});
        QCOMPARE(j.dialogos.registros[0].titulo, std::string("ERRO !!!"));
        QCOMPARE(j.entregues.size(), std::size_t{1});
        QCOMPARE(j.entregues[0].ciclo_comunicacao, 10);
        // With the firmware folder now present in the temp folder, the next run shows no further
        // dialog.
        fs::create_directory(j.tmp.caminho() / "firmware_ktrv11");
        j.monta();
        QCOMPARE(j.dialogos.registros.size(), std::size_t{1});
    }

    // The file holds one CR LF line per combo, giving the selected index in EstadoPlanilha order.
    // For example, T3 is 3, Porta1 is 1, Escrita is 2, the blank count item is index 5 and M12 is
    // 12.
    void sheetFileSavesAndOpensTheCombosOnly() {
        Janela j;
        j.escolhe(pl::temporizador, "T3");
        j.escolhe(pl::porta, "Porta1");
        j.escolhe(pl::tipo_3, "Escrita");
        j.escolhe(pl::quantidade_3, "");
        j.escolhe(pl::memoria_3, "M12");
        const fs::path arquivo = j.tmp.caminho() / "folha";
        j.dialogos.arquivos.push_back(arquivo.string());
        j.aciona(nomes_form8::salvar_como);
        // The save dialog's record carries the extension as its title, and ".pcs" is appended to
        // the chosen name.
        QCOMPARE(j.dialogos.registros.back().titulo, std::string("pcs"));
        QCOMPARE(le(fs::path(arquivo) += ".pcs"),
                 std::string("3\r\n1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n2\r\n5\r\n12\r\n"));

        // A made sheet, then a fresh window opens the file: combos set, lines untouched.
        Janela k;
        k.escolhe(pl::temporizador, "T1");
        k.escolhe(pl::tipo_1, "Leitura");
        k.escolhe(pl::quantidade_1, "1");
        k.escolhe(pl::memoria_1, "M1");
        k.monta();
        const auto antes = k.form->planilha().linhas;
        k.dialogos.arquivos.push_back((fs::path(arquivo) += ".pcs").string());
        k.aciona(nomes_form8::abrir);
        // The combos take the saved indices, including 5 for block 3's blank count item.
        QCOMPARE(k.form->estado(), (EstadoPlanilha{3, 1, 0, 0, 0, 0, 0, 0, 2, 5, 12}));
        QCOMPARE(k.form->planilha().linhas, antes);
        QCOMPARE(k.combo(pl::quantidade_3)->currentText(), QString());
        // Opening a file does not run "Monta Código": nothing new is delivered.
        QCOMPARE(k.entregues.size(), std::size_t{1});
    }

    void badSheetFileIsRefusedAndChangesNoCombo() {
        Janela j;
        j.escolhe(pl::temporizador, "T2");
        const fs::path ruim = j.tmp.caminho() / "ruim.pcs";
        // The temporary stream is flushed and closed at the end of this statement, before the open
        // action reads the file.
        std::ofstream(ruim, std::ios::binary) << "1\r\n1\r\n1\r\n1\r\nM1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n";
        j.dialogos.arquivos.push_back(ruim.string());
        j.aciona(nomes_form8::abrir);
        QCOMPARE(j.dialogos.registros.back().tipo, DialogosRoteiro::Tipo::mostra);
        // Named as a refused program file is.
        QCOMPARE(j.dialogos.registros.back().texto,
                 "O arquivo \"" + ruim.string() +
                     "\" não é uma planilha de comunicação: a linha 5 não é um número inteiro.\n"
                     "A planilha não foi alterada.");
        // Only the earlier T2 pick remains; no value from the refused file was applied.
        QCOMPARE(j.form->estado(), (EstadoPlanilha{2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
        // Cancelled dialogs do nothing.
        const auto n = j.dialogos.registros.size();
        j.aciona(nomes_form8::abrir);
        j.aciona(nomes_form8::salvar_como);
        QCOMPARE(j.dialogos.registros.size(), n + 2);
        QCOMPARE(j.form->estado(), (EstadoPlanilha{2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    }
};

// QTEST_MAIN creates the QApplication that widgets need.
QTEST_MAIN(TesteForm8)
#include "test_form8.moc"
