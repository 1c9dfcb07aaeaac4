// "Depuração" and the MODBUS window through the real main window, against the virtual controller on a
// pty holding fixed tables: live markers, AT / CA labels and memory values, faults, and the cells.

#include "ide/editor/qt/nomes_form1.h"
#include "ide/link/arquivo_porta.h"
#include "ide/link/modbus.h"
#include "ide/link/qt/depuracao_qt.h"
#include "ide/link/qt/nomes_form11.h"
#include "ide/shell/partida.h"
#include "tests/support/dialogos_roteiro.h"
#include "tests/support/pasta_temporaria.h"
#include "tools/controlador_virtual/servidor_pty.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <cstdlib>
#include <memory>

using namespace korvel;
using namespace korvel::ferramentas;
using korvel::editor::TTipoElemento;
namespace nomes = korvel::editor::qt::nomes_form1;
namespace nomes_form11 = korvel::link::qt::nomes_form11;

namespace {

// Builds a four-byte query: two letters, the number as a raw byte, and a carriage return. For
// q("RM", 13) the number byte is 13, the same value as '\r', so that query carries two carriage
// returns.
std::string q(const char* letras, int n) {
    return std::string{letras[0], letras[1], static_cast<char>(n), '\r'};
}

// Each window has its own temporary folder, a virtual controller on a pty named ttyVC0 inside it,
// and the main window. Members are destroyed in reverse order, so the window goes first, then the
// controller, then the folder.
struct Janela {
    teste::PastaTemporaria pasta;
    teste::DialogosRoteiro dialogos;
    std::unique_ptr<ServidorPty> vc;
    std::unique_ptr<shell::Partida> partida;

    explicit Janela(Configuracao c = {}) {
        // The port is found under the test's own device folder, by the name in the port file.
        ::setenv("KORVEL_DISPOSITIVOS", pasta.caminho().c_str(), 1);
        // A true result from saving the port file stops the whole run through qFatal.
        if (link::salva_ajuste_com(pasta.caminho(), "ttyVC0")) qFatal("config.prx");
        vc = std::make_unique<ServidorPty>(std::make_unique<ControladorVirtual>(c),
                                           OpcoesServidor{pasta / "ttyVC0", pasta / "registro.txt", false});
        std::string erro;
        if (!vc->abre(erro)) qFatal("%s", erro.c_str());
        vc->inicia();
        // The window is built only after the pty is open, so the port it names already exists.
        partida = std::make_unique<shell::Partida>(dialogos, pasta.caminho());
        partida->inicia();
        // Calls the start-up timer's handler by hand, ticks_para_montar times, to finish the
        // window's setup without waiting on a running timer.
        for (int i = 0; i < shell::Partida::ticks_para_montar; ++i)
            partida->Timer7Timer();
    }
    editor::qt::TForm1& form1() { return partida->form1(); }
    QAbstractButton* botao(const char* n) { return form1().botao(n); }
    QAbstractButton* depuracao() { return botao(nomes::depuracao); }
    const editor::LiveView& vista() { return partida->estado().vista; }
    void tabela(char familia, int n, long v, bool bit) {
        // The table change is made on the controller through vc->com. Its tables are cast to
        // TabelasFixas, the fixed tables these tests rely on.
        vc->com([&](ControladorVirtual& cv, Micros) {
            auto& t = static_cast<TabelasFixas&>(cv.tabelas());
            if (bit)
                t.define_bit(familia, n, v != 0);
            else
                t.define_valor(familia, n, v);
            return 0;
        });
    }
    // A seal-in, a TON, a CNT with its reset and a math row's memory, and their queries.
    void programa() {
        auto& p = partida->estado().programa;
        auto poe = [&](int c, int r, TTipoElemento t, const char* op) {
            p.celula(c, r).tipo = t;
            p.celula(c, r).operando = op;
        };
        // Contacts sit in columns 1 and 2 and outputs in column 7. Row 1 drives Q1, row 2 holds it
        // in, row 3 starts T1, row 4 drives R2 from T1, row 5 counts into C1, and row 6 reads CR1.
        poe(1, 1, TTipoElemento::NA, "I1");
        poe(2, 1, TTipoElemento::NF, "I2");
        poe(7, 1, TTipoElemento::B, "Q1");
        poe(1, 2, TTipoElemento::NA, "Q1");
        poe(1, 3, TTipoElemento::NA, "I3");
        poe(7, 3, TTipoElemento::TON, "T1");
        poe(1, 4, TTipoElemento::NA, "T1");
        poe(7, 4, TTipoElemento::B, "R2");
        poe(1, 5, TTipoElemento::NA, "I4");
        poe(7, 5, TTipoElemento::CNT, "C1");
        poe(1, 6, TTipoElemento::NA, "CR1");
        compilado::TListaConsultas l;
        // Keys start at 1. Memory is queried only for M1 and M13, so monitor field 2 is never
        // answered and keeps "?".
        const std::vector<std::string> v = {"VI\r",     "VQ\r",     q("VR", 2), q("CT", 1), q("CC", 1),
                                            q("TA", 1), q("CA", 1), q("RM", 1), q("RM", 13)};
        for (std::size_t k = 0; k < v.size(); ++k)
            l[static_cast<int>(k) + 1] = v[k];
        partida->depurador().define_lista(l);
        depuracao()->setEnabled(true); // as a write leaves it
    }
};

} // namespace

class TestDepuracaoJanela : public QObject {
    Q_OBJECT
private slots:
    void liveValuesReachTheGridAndTheMonitor() {
        Janela j;
        j.programa();
        // The controller reports I1, Q1 and T1 on, T1 at 30, C1 at 4, M1 at 42 and M13 at -5. T1's
        // time shows on row 3 and C1's count on row 5, the rows of their boxes.
        j.tabela('I', 1, 1, true);
        j.tabela('Q', 1, 1, true);
        j.tabela('T', 1, 1, true);
        j.tabela('T', 1, 30, false);
        j.tabela('C', 1, 4, false);
        j.tabela('M', 1, 42, false);
        j.tabela('M', 13, -5, false);
        j.depuracao()->click();
        QCOMPARE(j.depuracao()->text(), QStringLiteral("Depuração - Ativada"));
        for (const char* b : korvel::link::qt::ControladorDepuracao::bloqueados)
            QVERIFY2(!j.botao(b)->isEnabled(), b);
        QVERIFY(j.partida->form4().isVisible());
        auto& monitor = j.partida->estado().monitor;
        QCOMPARE(monitor.campo(2), std::string("?"));

        // Live values arrive only after several poll rounds on the pty, hence the 10 s waits.
        QTRY_VERIFY_WITH_TIMEOUT(j.vista().marcador(1, 1), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(j.vista().texto_at[3], std::string("AT 30"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(j.vista().texto_ca[5], std::string("CA 4"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(monitor.campo(1), std::string("42"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(monitor.campo(13), std::string("-5"), 10000);
        QCOMPARE(monitor.campo(2), std::string("?"));
        // M1 is 42 on the monitor, yet the stored table still holds 0.
        QCOMPARE(j.partida->estado().tabelas.mem_m[1], 0); // the monitor stores nothing while debugging
        QVERIFY(j.vista().marcador(7, 1));
        QVERIFY(j.vista().marcador(1, 2));
        QVERIFY(j.vista().marcador(1, 4));
        // I3 is off, so row 3's contact is unmarked.
        QVERIFY(!j.vista().marcador(1, 3));

        // The controller's values change: the view follows.
        j.tabela('I', 1, 0, true);
        j.tabela('I', 3, 1, true);
        j.tabela('M', 1, 43, false);
        // Both changes must show together, so a half-updated view keeps waiting.
        QTRY_VERIFY_WITH_TIMEOUT(!j.vista().marcador(1, 1) && j.vista().marcador(1, 3), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(monitor.campo(1), std::string("43"), 10000);

        // "&Abrir..." is refused while debugging runs.
        QVERIFY(j.partida->estado().depurando);

        j.depuracao()->click();
        QCOMPARE(j.depuracao()->text(), QStringLiteral("Depuração - Desativada"));
        QVERIFY(!j.vista().marcador(1, 3)); // switching off by hand hides the markers
        QVERIFY(!j.partida->form4().isVisible());
        QVERIFY(j.botao(nomes::compila)->isEnabled());
        // Switching debugging off closes the serial port.
        QVERIFY(!j.partida->ligacao_serial().porta().aberta());
        // No dialog was shown during the whole session.
        QVERIFY(j.dialogos.registros.empty());
    }

    void faultsAreRecoveredFromOrEndDebuggingWithOneMessage_data() {
        QTest::addColumn<QString>("falha");
        QTest::newRow("silence") << "silencio";
        QTest::newRow("garbage") << "lixo";
        QTest::newRow("split") << "partes";
        QTest::newRow("dropped") << "descarta";
        QTest::newRow("disconnect") << "desconecta";
    }
    void faultsAreRecoveredFromOrEndDebuggingWithOneMessage() {
        QFETCH(QString, falha);
        Configuracao c;
        // Each row turns on one fault in the virtual controller: no answers, garbage answers,
        // answers split in parts, dropped answers, or a disconnect.
        if (falha == "silencio") c.falhas.silencio = true;
        if (falha == "lixo") c.falhas.lixo = "#x\r";
        if (falha == "partes") {
            c.falhas.partes = 3;
            c.falhas.intervalo_partes = 30'000;
        }
        if (falha == "descarta") c.falhas.descarta = 3;
        if (falha == "desconecta") c.falhas.desconecta_apos = 5;
        Janela j(c);
        j.programa();
        j.tabela('M', 1, 42, false);
        j.depuracao()->click();
        auto& dep = j.partida->depurador();
        // Under silence, debugging restarts its polling at least twice and stays on.
        if (falha == "silencio") {
            QTRY_VERIFY_WITH_TIMEOUT(dep.reinicios() >= 2, 10000);
            QVERIFY(dep.ativo());
        } else if (falha == "desconecta") {
            QTRY_VERIFY_WITH_TIMEOUT(!dep.ativo(), 10000);
            QTRY_COMPARE_WITH_TIMEOUT(j.dialogos.textos().size(), std::size_t(1), 10000);
            QCOMPARE(j.dialogos.textos().front(), std::string(link::texto_porta_desconectada));
            QCOMPARE(j.depuracao()->text(), QStringLiteral("Depuração - Desativada"));
        } else {
            // Garbage, split and dropped answers are overcome: M1 still reaches 42, and at least
            // 20 answers arrive with debugging still on.
            QTRY_COMPARE_WITH_TIMEOUT(j.partida->estado().monitor.campo(1), std::string("42"), 10000);
            QTRY_VERIFY_WITH_TIMEOUT(dep.respostas() >= 20, 15000);
            QVERIFY(dep.ativo());
        }
        // Where debugging survives, the 100 ms wait gives a late dialog time to show before
        // checking none did, and the click then turns debugging off.
        if (falha != "desconecta") {
            QTest::qWait(100);
            QVERIFY(j.dialogos.registros.empty());
            j.depuracao()->click();
        }
    }

    void modbusSwitchReadsBackTheStateAndClosesThePort() {
        Janela j;
        j.partida->form11().mostra_na_frente();
        auto* f = &j.partida->form11();
        auto* label1 = f->findChild<QLabel*>(nomes_form11::status);
        f->findChild<QPushButton*>(nomes_form11::ativa)->click();
        // The label shows "?" right after the click, before the answer is read back.
        QCOMPARE(label1->text(), QStringLiteral("?"));
        QTRY_COMPARE_WITH_TIMEOUT(label1->text(), QStringLiteral("MODBUS ATIVADO"), 10000);
        // Cell 28 of the controller holds the MODBUS switch, now 1.
        QCOMPARE(j.vc->com([](ControladorVirtual& cv, Micros) { return cv.celula(28); }), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!j.partida->ligacao_serial().porta().aberta(), 10000);

        // Debugging is refused while the window holds the port, and the refusal leaves every other
        // button as it was.
        j.programa();
        // Disabled here to check that the refused debugging start does not re-enable it.
        j.botao(nomes::conecta_grava)->setEnabled(false);
        // Checking the status opens the port again for the MODBUS window.
        f->findChild<QPushButton*>(nomes_form11::verifica_status)->click();
        j.depuracao()->click();
        QVERIFY(!j.partida->depurador().ativo());
        // The refusal dialog comes asynchronously, so the count is awaited.
        QTRY_COMPARE(j.dialogos.registros.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(j.dialogos.registros[0].texto),
                 QStringLiteral("A porta de comunicação está em uso (Ajuste MODBUS).\rAguarde o fim antes de "
                                "ativar a Depuração."));
        QVERIFY(!j.botao(nomes::conecta_grava)->isEnabled());
        QCOMPARE(j.depuracao()->text(), link::qt::ControladorDepuracao::legenda_desligada);
        // Once the window has let the port go, debugging starts; the window is refused meanwhile.
        QTRY_VERIFY_WITH_TIMEOUT(!j.partida->ligacao_serial().porta().aberta(), 10000);
        j.depuracao()->click();
        QVERIFY(j.partida->depurador().ativo());
        f->findChild<QPushButton*>(nomes_form11::verifica_status)->click();
        // The window's button is refused while debugging holds the port, giving the second dialog.
        QTRY_COMPARE(j.dialogos.registros.size(), std::size_t(2));
        QCOMPARE(label1->text(), QStringLiteral("MODBUS ATIVADO")); // untouched by the refused button
        j.depuracao()->click();
    }

    void modbusAddressIsCheckedAndReadBack() {
        Janela j;
        auto* f = &j.partida->form11();
        auto* edit = f->findChild<QLineEdit*>(nomes_form11::novo_endereco);
        auto* label2 = f->findChild<QLabel*>(nomes_form11::endereco);
        edit->setText(QStringLiteral("300"));
        f->findChild<QPushButton*>(nomes_form11::escreve_endereco)->click();
        QTRY_COMPARE(j.dialogos.registros.size(), std::size_t(1));
        // 300 is rejected with a dialog before anything is sent.
        QCOMPARE(QString::fromStdString(j.dialogos.registros[0].texto),
                 QString::fromUtf8(link::texto_endereco_invalido));
        edit->setText(QStringLiteral("17"));
        f->findChild<QPushButton*>(nomes_form11::escreve_endereco)->click();
        // An accepted address blanks the label to "?" until the controller's read-back arrives.
        QCOMPARE(label2->text(), QStringLiteral("?"));
        QTRY_COMPARE_WITH_TIMEOUT(label2->text(), QStringLiteral("17"), 10000);
        // Cell 29 of the controller now holds the new address.
        QCOMPARE(j.vc->com([](ControladorVirtual& cv, Micros) { return cv.celula(29); }), 17);
    }

    void modbusWithTheControllerOffSaysSo() {
        Configuracao c;
        c.ligado = false;
        Janela j(c);
        auto* f = &j.partida->form11();
        auto* label1 = f->findChild<QLabel*>(nomes_form11::status);
        f->findChild<QPushButton*>(nomes_form11::verifica_status)->click();
        // Unlike the switch, the status check empties the label rather than showing "?" while it
        // waits.
        QCOMPARE(label1->text(), QString());
        QTRY_COMPARE_WITH_TIMEOUT(label1->text(), QStringLiteral("Controlador não Conectado"), 10000);
    }
};

// QTEST_MAIN supplies main, and the included .moc file carries the meta-object code for the
// Q_OBJECT class declared in this .cpp.
QTEST_MAIN(TestDepuracaoJanela)
#include "test_depuracao_janela.moc"
