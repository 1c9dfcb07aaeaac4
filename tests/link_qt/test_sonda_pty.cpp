// The model probe through the model dialog, the Qt port and Timer6's parser, against the virtual
// controller on a pseudo-terminal.

#include "ide/link/qt/dialogo_modelo.h"
#include "ide/link/qt/ligacao_serial.h"
#include "ide/link/qt/nomes_form5.h"
#include "tests/support/dialogos_roteiro.h"
#include "tests/support/pasta_temporaria.h"
#include "tools/controlador_virtual/servidor_pty.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <ctime>
#include <memory>

using namespace korvel;
using namespace korvel::link;
using namespace korvel::ferramentas;

namespace {

struct Bancada {
    teste::PastaTemporaria pasta;
    teste::DialogosRoteiro dialogos;
    QTimer timer6;
    qt::LigacaoSerial ligacao{timer6, dialogos, pasta.caminho()};
    int tipo;
    int compilado;
    Sonda sonda{ligacao.enlace(), tipo, compilado};
    qt::TForm5 form{sonda, dialogos};
    std::unique_ptr<ServidorPty> vc;
    std::vector<CorStatus> cores;

    Bancada(int tipo_, int compilado_, Configuracao c) : tipo(tipo_), compilado(compilado_) {
        liga(c);
        ligacao.porta().define_nome("ttyVC0");
        ligacao.enlace().modelo_atual = [this] { return tipo; };
        form.ao_cor_status = [this](CorStatus cor) { cores.push_back(cor); };
    }
    // A controller on the port's name; one that was there is unplugged first.
    void liga(Configuracao c) {
        vc.reset();
        vc = std::make_unique<ServidorPty>(std::make_unique<ControladorVirtual>(c),
                                           OpcoesServidor{pasta / "ttyVC0", pasta / "registro.txt", false});
        std::string erro;
        if (!vc->abre(erro)) qFatal("%s", erro.c_str());
        vc->inicia();
    }
    // Every byte the controller received, in order, whatever its mode.
    std::string recebido() {
        return vc->com([](ControladorVirtual& cv, Micros) {
            std::string s;
            for (const Comando& c : cv.comandos())
                s += c.bytes;
            return s;
        });
    }
    bool aceita_e_espera(int ms) {
        QSignalSpy fechado(&form, &qt::TForm5::fechado);
        form.show();
        form.findChild<QPushButton*>(qt::nomes_form5::aceitar)->click();
        return fechado.count() > 0 || fechado.wait(ms);
    }
};

Configuracao modelo(int n, std::string codigo = {}) {
    Configuracao c;
    c.modelo = n;
    c.codigo = std::move(codigo);
    return c;
}

} // namespace

class TestSondaPty : public QObject {
    Q_OBJECT
private slots:
    void outcomeOfEachAnswer_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<int>("compilado");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("mensagens");
        QTest::addColumn<int>("cor"); // -1 none, 0 black
        QTest::newRow("chosen and compiled") << 5 << 5 << "05" << true << 0 << 0;
        QTest::newRow("another controller") << 5 << 5 << "07" << false << 2 << -1;
        QTest::newRow("never compiled") << 5 << 100 << "05" << false << 0 << 0;
        QTest::newRow("compiled for another") << 5 << 7 << "05" << false << 1 << 0;
        QTest::newRow("model 33") << 33 << 33 << "33" << true << 0 << 0;
    }
    void outcomeOfEachAnswer() {
        QFETCH(int, tipo);
        QFETCH(int, compilado);
        QFETCH(QString, codigo);
        QFETCH(bool, ok);
        QFETCH(int, mensagens);
        QFETCH(int, cor);
        Bancada b(tipo, compilado, modelo(tipo, codigo.toStdString()));
        QVERIFY(b.aceita_e_espera(15000));
        QCOMPARE(b.ligacao.enlace().controlador_ok, ok);
        QCOMPARE(b.ligacao.enlace().modelo_respondido, codigo.toInt());
        QCOMPARE(static_cast<int>(b.dialogos.registros.size()), mensagens);
        QCOMPARE(b.cores.empty() ? -1 : static_cast<int>(b.cores.back()), cor);
        QVERIFY(!b.form.isVisible());
        // Woken, asked seven times for the acknowledgement, then for the code until it was decoded (once
        // when the machine keeps up), told to leave.
        QTRY_VERIFY(b.recebido().ends_with("E"));
        const std::string r = b.recebido();
        QVERIFY2(r.starts_with(std::string("prg\r") + "ZZZZZZZV"), r.c_str());
        QVERIFY2(r.find_first_not_of('V', 12) == r.size() - 1, r.c_str());
        QVERIFY(b.vc->espera([](ControladorVirtual& cv) { return cv.modo() == Modo::rodando; },
                             std::chrono::seconds(2)));
        QVERIFY(b.ligacao.porta().aberta()); // the write that follows uses it
    }

    void silentControllerGetsTheWholeScheduleThenTheTimeOut() {
        Configuracao c = modelo(5);
        c.falhas.silencio = true;
        Bancada b(5, 5, c);
        QVERIFY(b.aceita_e_espera(15000));
        QVERIFY(b.ligacao.enlace().controlador_ok);
        QCOMPARE(b.cores, std::vector<CorStatus>{CorStatus::preto});
        // After the pause "prg\r" and "Z" again; the boot loader frames that "prg\r" as commands of its own,
        // so only the first cycle is compared byte for byte.
        const std::string ciclo = std::string("prg\r") + std::string(7, 'Z') + std::string(7, 'V');
        QTRY_VERIFY(b.recebido().size() > ciclo.size());
        QCOMPARE(b.recebido().substr(0, ciclo.size()), ciclo);
    }

    void modelWithoutProbeSendsNothing() {
        Bancada b(21, 21, modelo(21));
        QVERIFY(b.aceita_e_espera(15000));
        QVERIFY(b.ligacao.enlace().controlador_ok);
        QCOMPARE(b.recebido(), std::string());
    }

    void usbModelIsNotProbed() {
        Bancada b(68, 68, modelo(68));
        QVERIFY(b.aceita_e_espera(100));
        QVERIFY(!b.ligacao.enlace().controlador_ok);
        QCOMPARE(b.cores, std::vector<CorStatus>{CorStatus::vermelho});
        QVERIFY(!b.ligacao.porta().aberta());
        QCOMPARE(b.recebido(), std::string());
    }

    void controllerThatGoesAwayEndsTheProbeWithOneMessage() {
        Configuracao c = modelo(5);
        c.falhas.silencio = true;
        c.falhas.desconecta_apos = 3;
        Bancada b(5, 5, c);
        QVERIFY(b.aceita_e_espera(15000));
        QVERIFY(!b.ligacao.enlace().controlador_ok);
        QCOMPARE(b.dialogos.textos(), std::vector<std::string>{std::string(texto_porta_desconectada)});
    }

    // Unplugged during the probe or after it (the port left open), the dead port is closed at once,
    // costs no CPU while the window idles, and the controller plugged in again is probed afresh.
    void deadPortIsLetGoAndTheControllerPluggedInAgainIsProbed_data() {
        QTest::addColumn<bool>("durante");
        QTest::newRow("during the probe") << true;
        QTest::newRow("after the probe") << false;
    }
    void deadPortIsLetGoAndTheControllerPluggedInAgainIsProbed() {
        QFETCH(bool, durante);
        Configuracao c = modelo(5);
        if (durante) {
            c.falhas.silencio = true;
            c.falhas.desconecta_apos = 3;
        }
        Bancada b(5, 5, c);
        QVERIFY(b.aceita_e_espera(15000));
        QCOMPARE(b.ligacao.enlace().controlador_ok, !durante);
        if (!durante) {
            QVERIFY(b.ligacao.porta().aberta()); // the write that follows would use it
            b.vc.reset();                        // unplugged
        }
        const std::clock_t antes = std::clock();
        QTest::qWait(1000);
        const double cpu = static_cast<double>(std::clock() - antes) / CLOCKS_PER_SEC;
        QVERIFY2(cpu < 0.5, qPrintable(QStringLiteral("%1 s of CPU in 1 s idle").arg(cpu)));
        QVERIFY(!b.ligacao.porta().aberta());
        QVERIFY(!b.ligacao.enlace().dono_porta().dono());

        b.liga(modelo(5));
        b.dialogos.registros.clear();
        b.cores.clear();
        QVERIFY(b.aceita_e_espera(15000));
        QVERIFY(b.ligacao.enlace().controlador_ok);
        QCOMPARE(b.dialogos.textos(), std::vector<std::string>{});
        QCOMPARE(b.cores, std::vector<CorStatus>{CorStatus::preto});
    }
};

QTEST_MAIN(TestSondaPty)
#include "test_sonda_pty.moc"
