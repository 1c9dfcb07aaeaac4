// The communication sheet window: its controls by design name, "Monta Código" and the sheet file.

#include "ide/planilha/qt/form8.h"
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

namespace {

struct Janela {
    korvel::teste::PastaTemporaria tmp;
    DialogosRoteiro dialogos;
    int modelo = 24; // a model without the folder check
    std::vector<korvel::compiler::PlanilhaComunicacao> entregues;
    std::unique_ptr<TForm8> form;

    Janela()
        : form(std::make_unique<TForm8>(
              dialogos, [this] { return tmp.caminho(); }, [this] { return modelo; })) {
        form->ao_montar = [this](const korvel::compiler::PlanilhaComunicacao& p) { entregues.push_back(p); };
        form->show();
    }
    QComboBox* combo(const char* nome) const {
        return form->findChild<QComboBox*>(QString::fromLatin1(nome));
    }
    // A pick from the list, as the user makes it.
    void escolhe(const char* nome, const QString& item) const {
        QComboBox* c = combo(nome);
        QVERIFY(c);
        const int i = c->findText(item, Qt::MatchExactly);
        QVERIFY2(i >= 0, qPrintable(item));
        c->setCurrentIndex(i);
    }
    void monta() const { form->findChild<QPushButton*>(QStringLiteral("Button2"))->click(); }
    QString memo2() const { return form->findChild<QPlainTextEdit*>(QStringLiteral("Memo2"))->toPlainText(); }
    void aciona(const char* acao) const { form->findChild<QAction*>(QString::fromLatin1(acao))->trigger(); }
};

QStringList itens(QComboBox* c) {
    QStringList l;
    for (int i = 0; i < c->count(); ++i)
        l << c->itemText(i);
    return l;
}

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
        QCOMPARE(j.form->objectName(), QStringLiteral("Form8"));
        QCOMPARE(j.form->windowTitle(), QStringLiteral("Planilha de Comunicação"));
        QCOMPARE(itens(j.combo("ComboBox1")), (QStringList{"Temporizador", "T1", "T2", "T3"}));
        QCOMPARE(itens(j.combo("ComboBox2")), (QStringList{"Porta de Comunicação", "Porta1"}));
        QCOMPARE(itens(j.combo("ComboBox9")), (QStringList{"Tipo", "Leitura", "Escrita"}));
        QCOMPARE(itens(j.combo("ComboBox3")), (QStringList{"Quantidade de Memórias", "1", "2", "3", "4"}));
        QCOMPARE(itens(j.combo("ComboBox7")),
                 (QStringList{"Quantidade de Memórias", "1", "2", "3", "4", ""}));
        QCOMPARE(j.combo("ComboBox8")->count(), 21);
        QCOMPARE(j.combo("ComboBox8")->itemText(20), QStringLiteral("M20"));
        for (auto n : korvel::planilha::nomes_combos) {
            QComboBox* c = j.form->findChild<QComboBox*>(QString::fromLatin1(n.data(), n.size()));
            QVERIFY2(c, n.data());
            QCOMPARE(c->currentIndex(), 0);
            QVERIFY(!c->isEditable());
        }
        // Each block's combos sit in its "Dados" box, type on top.
        auto* dados2 = j.combo("ComboBox10")->parentWidget();
        QCOMPARE(qobject_cast<QGroupBox*>(dados2)->title(), QStringLiteral("Dados - 2"));
        QCOMPARE(j.combo("ComboBox5")->parentWidget(), dados2);
        QVERIFY(j.combo("ComboBox10")->y() < j.combo("ComboBox5")->y());
        QVERIFY(j.combo("ComboBox5")->y() < j.combo("ComboBox6")->y());
        QCOMPARE(qobject_cast<QGroupBox*>(j.combo("ComboBox1")->parentWidget())->title(),
                 QStringLiteral("Controle"));
        QCOMPARE(j.form->findChild<QPushButton*>(QStringLiteral("Button2"))->text(),
                 QStringLiteral("Monta Código"));
        QVERIFY(!j.form->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->isVisibleTo(j.form.get()));
        QVERIFY(!j.form->findChild<QPlainTextEdit*>(QStringLiteral("Memo2"))->isVisibleTo(j.form.get()));
        QCOMPARE(j.form->findChild<QAction*>(QStringLiteral("FileOpen1"))->text(),
                 QStringLiteral("&Abrir..."));
        QCOMPARE(j.form->findChild<QAction*>(QStringLiteral("FileSaveAs1"))->text(),
                 QStringLiteral("Salvar Como..."));
    }

    void montaCodigoHandsOverTheLinesWithTheTimerItWasMadeFor() {
        Janela j;
        j.escolhe("ComboBox1", "T1");
        j.escolhe("ComboBox9", "Leitura");
        j.escolhe("ComboBox3", "2");
        j.escolhe("ComboBox4", "M5");
        j.monta();
        QCOMPARE(j.entregues.size(), std::size_t{1});
        QCOMPARE(j.entregues[0].ciclo_comunicacao, 11);
        QVERIFY(j.entregues[0].planilha_ativa);
        QCOMPARE(j.entregues[0].temporizador, std::string("T1"));
        QVERIFY(j.memo2().startsWith(QStringLiteral("unsigned char i;\nIT[1]=!T[1];\nif (AT[1]==2) {")));
        // Setting the timer back changes nothing until the next "Monta Código".
        j.escolhe("ComboBox1", "Temporizador");
        QCOMPARE(j.form->planilha().temporizador, std::string("T1"));
        QCOMPARE(j.form->planilha().ciclo_comunicacao, 11);
        j.monta();
        QCOMPARE(j.entregues.size(), std::size_t{2});
        QVERIFY(!j.entregues[1].planilha_ativa);
        QCOMPARE(j.entregues[1].ciclo_comunicacao, 0);
        QVERIFY(j.entregues[1].linhas.empty());
        QVERIFY(j.memo2().isEmpty());
        QVERIFY(j.dialogos.registros.empty());
    }

    void montaCodigoLooksForTheFirmwareFolderOnModelsThatKnowIt() {
        Janela j;
        j.modelo = 1;
        j.escolhe("ComboBox1", "T2");
        j.escolhe("ComboBox9", "Escrita");
        j.escolhe("ComboBox3", "1");
        j.escolhe("ComboBox4", "M10");
        j.monta();
        // The folder is missing: one error, and the lines stand.
        QCOMPARE(j.dialogos.registros.size(), std::size_t{1});
        QCOMPARE(j.dialogos.registros[0].titulo, std::string("ERRO !!!"));
        QCOMPARE(j.entregues.size(), std::size_t{1});
        QCOMPARE(j.entregues[0].ciclo_comunicacao, 10);
        fs::create_directory(j.tmp.caminho() / "firmware_ktrv11");
        j.monta();
        QCOMPARE(j.dialogos.registros.size(), std::size_t{1});
    }

    void sheetFileSavesAndOpensTheCombosOnly() {
        Janela j;
        j.escolhe("ComboBox1", "T3");
        j.escolhe("ComboBox2", "Porta1");
        j.escolhe("ComboBox11", "Escrita");
        j.escolhe("ComboBox7", "");
        j.escolhe("ComboBox8", "M12");
        const fs::path arquivo = j.tmp.caminho() / "folha";
        j.dialogos.arquivos.push_back(arquivo.string());
        j.aciona("FileSaveAs1");
        QCOMPARE(j.dialogos.registros.back().titulo, std::string("pcs"));
        QCOMPARE(le(fs::path(arquivo) += ".pcs"),
                 std::string("3\r\n1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n2\r\n5\r\n12\r\n"));

        // A made sheet, then a fresh window opens the file: combos set, lines untouched.
        Janela k;
        k.escolhe("ComboBox1", "T1");
        k.escolhe("ComboBox9", "Leitura");
        k.escolhe("ComboBox3", "1");
        k.escolhe("ComboBox4", "M1");
        k.monta();
        const auto antes = k.form->planilha().linhas;
        k.dialogos.arquivos.push_back((fs::path(arquivo) += ".pcs").string());
        k.aciona("FileOpen1");
        QCOMPARE(k.form->estado(), (EstadoPlanilha{3, 1, 0, 0, 0, 0, 0, 0, 2, 5, 12}));
        QCOMPARE(k.form->planilha().linhas, antes);
        QCOMPARE(k.combo("ComboBox7")->currentText(), QString());
        QCOMPARE(k.entregues.size(), std::size_t{1});
    }

    void badSheetFileIsRefusedAndChangesNoCombo() {
        Janela j;
        j.escolhe("ComboBox1", "T2");
        const fs::path ruim = j.tmp.caminho() / "ruim.pcs";
        std::ofstream(ruim, std::ios::binary) << "1\r\n1\r\n1\r\n1\r\nM1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n";
        j.dialogos.arquivos.push_back(ruim.string());
        j.aciona("FileOpen1");
        QCOMPARE(j.dialogos.registros.back().tipo, DialogosRoteiro::Tipo::mostra);
        QCOMPARE(j.dialogos.registros.back().texto,
                 std::string("Arquivo de planilha inválido: a linha 5 não é um número inteiro."));
        QCOMPARE(j.form->estado(), (EstadoPlanilha{2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
        // Cancelled dialogs do nothing.
        const auto n = j.dialogos.registros.size();
        j.aciona("FileOpen1");
        j.aciona("FileSaveAs1");
        QCOMPARE(j.dialogos.registros.size(), n + 2);
        QCOMPARE(j.form->estado(), (EstadoPlanilha{2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    }
};

QTEST_MAIN(TesteForm8)
#include "test_form8.moc"
