// The model dialog and the port dialog, driven through their controls by design name.

#include "ide/link/arquivo_porta.h"
#include "ide/link/qt/dialogo_modelo.h"
#include "ide/link/qt/dialogo_porta.h"
#include "ide/link/qt/nomes_form5.h"
#include "ide/link/qt/nomes_form9.h"
#include "tests/support/dialogos_roteiro.h"
#include "tests/support/pasta_temporaria.h"
#include "tests/support/porta_falsa.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <fstream>

using namespace korvel;
using namespace korvel::link;
namespace nomes_form5 = korvel::link::qt::nomes_form5;
namespace nomes_form9 = korvel::link::qt::nomes_form9;

namespace {

// Members are built in the order they are declared, so the fake clock exists before the fake port,
// the port before the link, and the link with both ints before the probe, which the form uses in
// turn; reordering them would hand half-built objects to a constructor. After a pick the test
// reads tipo, so the form's choice lands in this field.
struct BancadaModelo {
    teste::RelogioFalso relogio;
    teste::PortaFalsa porta{relogio};
    Enlace enlace{porta, relogio};
    int tipo = 1;
    int compilado = 100;
    Sonda sonda{enlace, tipo, compilado};
    teste::DialogosRoteiro dialogos;
    qt::TForm5 form{sonda, dialogos};
    // Each call to the form's handlers is recorded here, in order, so a test can check both
    // whether they fired and what they were given.
    std::vector<int> modelos;
    std::vector<CorStatus> cores;

    BancadaModelo() {
        form.ao_mudar_modelo = [this](int m) { modelos.push_back(m); };
        form.ao_cor_status = [this](CorStatus c) { cores.push_back(c); };
        // Bytes the test pushes with porta.chega reach the link only through this hook; without
        // it, the probe would never see an answer.
        porta.ao_receber = [this] { enlace.recebe(); };
    }
    // Finds a child widget by its object name; findChild gives null when no child of that type has
    // the name, which the first test checks before using the list.
    template <typename T> T* filho(const char* nome) { return form.findChild<T*>(QString::fromLatin1(nome)); }
};

} // namespace

class TestDialogosLink : public QObject {
    Q_OBJECT
private slots:
    void modelListHoldsTheSeventyOneModelsAndCannotBeTypedInto() {
        BancadaModelo b;
        QCOMPARE(b.form.windowTitle(), QStringLiteral("Configuração do Controlador"));
        auto* lista = b.filho<QComboBox>(nomes_form5::lista_modelos);
        QVERIFY(lista);
        // 71 entries, and the list cannot be typed into, so only listed models can be chosen.
        QCOMPARE(lista->count(), 71);
        QVERIFY(!lista->isEditable());
        // Nothing is selected at first (-1), so the combo shows its placeholder text instead of an
        // item.
        QCOMPARE(lista->currentIndex(), -1);
        QCOMPARE(lista->placeholderText(), QStringLiteral("KT - RV11"));
        QCOMPARE(b.filho<QPushButton>(nomes_form5::aceitar)->text(), QStringLiteral("Aceitar"));
        QCOMPARE(b.filho<QPushButton>(nomes_form5::sair)->text(), QStringLiteral("Sair"));

        // Loading a program selects its model without the change handler.
        b.form.seleciona_modelo(41);
        QCOMPARE(lista->currentIndex(), 40);
        QVERIFY(b.modelos.empty());
        // The user's pick sets the model and tells the shell.
        emit lista->activated(4);
        QCOMPARE(b.tipo, 5);
        QCOMPARE(b.modelos, std::vector<int>{5});
    }

    void acceptProbesAndTheTimerStopsWithTheAnswer() {
        BancadaModelo b;
        // The chosen model and the compiled one agree (5 and 5), so a matching answer passes the
        // probe with no message.
        b.tipo = 5;
        b.compilado = 5;
        b.form.show();
        b.filho<QPushButton>(nomes_form5::aceitar)->click();
        QTimer* t = b.form.findChild<QTimer*>(nomes_form5::timer_sonda);
        QVERIFY(t && t->isActive());
        // Once Accept is pressed, the probe polls every 50 ms.
        QCOMPARE(t->interval(), 50);
        QCOMPARE(b.porta.aberturas, 1);
        // The controller answers "05", which matches tipo 5; Timer6Timer is called by hand so the
        // link handles it without waiting for real time to pass.
        b.porta.chega("05");
        b.enlace.Timer6Timer();
        // The dialog closes through the event loop, hence the retrying check.
        QTRY_VERIFY(!b.form.isVisible());
        QVERIFY(!t->isActive());
        QVERIFY(b.enlace.controlador_ok);
        // Exactly one status change, to black.
        QCOMPARE(b.cores, std::vector<CorStatus>{CorStatus::preto});
        QVERIFY(b.dialogos.registros.empty());
    }

    void aWrongModelShowsBothMessagesBeforeTheDialogCloses() {
        BancadaModelo b;
        b.tipo = 5;
        b.compilado = 5;
        QSignalSpy fechado(&b.form, &qt::TForm5::fechado);
        b.form.show();
        b.filho<QPushButton>(nomes_form5::aceitar)->click();
        // "07" is not the chosen model 5, so both messages below are shown, incompatible model
        // first, before the dialog closes.
        b.porta.chega("07");
        b.enlace.Timer6Timer();
        QTRY_COMPARE(fechado.count(), 1);
        QCOMPARE(b.dialogos.registros.size(), 2u);
        QCOMPARE(QString::fromStdString(b.dialogos.registros[0].texto),
                 QString::fromUtf8(texto_modelo_incompativel));
        QCOMPARE(QString::fromStdString(b.dialogos.registros[1].texto),
                 QString::fromUtf8(texto_compilado_outro));
        QVERIFY(!b.enlace.controlador_ok);
    }

    void closingByTheFrameIsLeaving() {
        BancadaModelo b;
        // Set to true first, so the test shows that closing clears it.
        b.enlace.controlador_ok = true; // from an earlier probe
        b.form.show();
        b.filho<QPushButton>(nomes_form5::aceitar)->click();
        QVERIFY(b.sonda.ativa());
        // Closing through the window frame cancels the probe, clears controlador_ok and the
        // testing flag, and turns the status red, the same as leaving.
        b.form.close();
        QVERIFY(!b.form.isVisible());
        QVERIFY(!b.sonda.ativa());
        QVERIFY(!b.enlace.controlador_ok);
        QVERIFY(!b.enlace.modos.testando_controlador);
        QCOMPARE(b.cores, std::vector<CorStatus>{CorStatus::vermelho});
    }

    void portDialogListsThePresentPortsAndSavesAPick() {
        teste::PastaTemporaria pasta, tty;
        // A fake tty tree: each port is a folder with a device subfolder, and ttyS0 also gets a
        // type file.
        for (const char* nome : {"ttyUSB0", "ttyS0"})
            std::filesystem::create_directories(tty / nome / "device");
        std::ofstream(tty / "ttyS0/type") << "4\n";
        teste::RelogioFalso relogio;
        teste::PortaFalsa porta(relogio);
        porta.define_nome("ttyUSB0");
        teste::DialogosRoteiro dialogos;
        // The lambda tells the dialog which folder holds the saved port setting.
        qt::TForm9 form(porta, dialogos, [&] { return pasta.caminho(); });
        form.raiz_tty = tty.caminho();
        form.pasta_dispositivos = "/dev";
        QCOMPARE(form.windowTitle(), QStringLiteral("Ajuste Porta de Comunicação"));
        // Button3Click fills the list from raiz_tty before the dialog is shown.
        form.Button3Click();
        form.mostra_modal();
        QVERIFY(form.isVisible() && form.isModal());
        auto* lista = form.findChild<QComboBox*>(nomes_form9::lista_portas);
        QStringList itens;
        for (int k = 0; k < lista->count(); ++k)
            itens << lista->itemText(k);
        // The placeholder sits at index 0, then the ports, ttyS0 before ttyUSB0.
        QCOMPARE(itens, (QStringList{"Selecione a Porta", "ttyS0", "ttyUSB0"}));
        // The port already in use (set above) is preselected.
        QCOMPARE(lista->currentText(), QStringLiteral("ttyUSB0"));

        // Picking ttyS0 renames the port at once and saves it to the settings folder, where
        // le_ajuste_com reads it back.
        emit lista->activated(1);
        QCOMPARE(porta.nome(), std::string("ttyS0"));
        QCOMPARE(le_ajuste_com(pasta.caminho()), std::string("ttyS0"));

        emit lista->activated(0); // the placeholder changes nothing
        QCOMPARE(porta.nome(), std::string("ttyS0"));
        QCOMPARE(le_ajuste_com(pasta.caminho()), std::string("ttyS0"));
        QVERIFY(dialogos.registros.empty());
    }
};

QTEST_MAIN(TestDialogosLink)
#include "test_dialogos_link.moc"
