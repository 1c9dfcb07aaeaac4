// The whole road of online debugging on the real main window: "Compila" with the real firmware build,
// "Conecta / Grava PLC" into the virtual controller, whose flash runs on a simulated chip, then
// "Depuração": the grid and the memory monitor show what the running program holds, and follow it as
// the controller's inputs change.

#include "firmware/pastas.h"
#include "ide/compiler/driver.h"
#include "ide/compiler/ferramentas.h"
#include "ide/compiler/qt/compilacao_qt.h"
#include "ide/editor/qt/nomes_form1.h"
#include "ide/modelos/modelos.h"
#include "tests/compiler/construtor.h"
#include "tests/editor_qt/edicao_bancada.h"
#include "tests/support/ferramentas_avr.h"
#include "tools/controlador_virtual/servidor_pty.h"
#include "tools/controlador_virtual/tabelas_simavr.h"

#include <QtTest>

#include <fstream>
#include <memory>

using namespace korvel;
using namespace korvel::ferramentas;
namespace fs = std::filesystem;
namespace ct = korvel::compiler::teste;
namespace nomes = korvel::editor::qt::nomes_form1;

namespace {

// The device folder with the controller's link, made before the window reads where ports live.
struct Dispositivos {
    QTemporaryDir pasta;
    Dispositivos() { qputenv("KORVEL_DISPOSITIVOS", pasta.path().toUtf8()); }
    fs::path caminho() const { return pasta.path().toStdString(); }
};

// The boxes shown and the controller's log, for a write that failed.
std::string relato(teste::Bancada& b, const fs::path& registro) {
    std::string r = b.partida.ligacao_serial().porta().motivo_perda() + "\n";
    for (const auto& t : b.dialogos.textos())
        r += t + "\n";
    std::ifstream in(registro);
    return r + std::string(std::istreambuf_iterator<char>(in), {});
}

// The machine running the tests may be heavily loaded: the simulated chip then runs slowly.
constexpr int espera_ms = 60000;

} // namespace

class TestDepuracaoSimavr : public QObject {
    Q_OBJECT
private slots:
    void theGridAndTheMonitorFollowTheRunningProgram() {
        if (const auto falta = teste::falta_avr(); !falta.empty()) QSKIP(falta.c_str());
        Dispositivos dev;
        teste::Bancada b;
        QVERIFY(firmware::gera_pastas(KORVEL_FIRMWARE_MODELO, b.pasta.path().toStdString()).ok());
        b.partida.ligacao_serial().porta().define_nome("ttyVC0");

        // A seal-in, a TON, a CNT and a math row.
        auto& p = b.estado().programa;
        p.tipo_controlador = 5;
        ct::linha(p, 1, {"I1", "/I2", "-", "-", "-", "-", "Q1"});
        ct::linha(p, 2, {"Q1", "", "", "", "", "", ""});
        ct::liga(p, {{1, 1}});
        ct::linha(p, 3, {"I3", "-", "-", "-", "-", "-", "T1|PT 20"});
        ct::linha(p, 4, {"T1", "-", "-", "-", "-", "-", "Q2"});
        ct::linha(p, 5, {"I4", "-", "-", "-", "-", "-", "C1|CP 2"});
        ct::linha(p, 6, {"C1", "-", "-", "-", "-", "-", "Q3"});
        ct::linha(p, 7, {"I5", "-", "-", "-", "-", "-", ""});
        ct::mat(p, 7, 7, "M[1]", "M[1]", "+", "K1");

        QAbstractButton* b29 = b.form1().botao(nomes::depuracao);
        QVERIFY(!b29->isEnabled());
        std::vector<compiler::FimCompilacao> fins;
        auto& compilacao = b.partida.compilacao();
        compilacao.ao_concluir = [&fins,
                                  seguinte = compilacao.ao_concluir](const compiler::ConclusaoCompilacao& c) {
            fins.push_back(c.fim);
            if (seguinte) seguinte(c);
        };
        b.form1().botao(nomes::compila)->click();
        QTRY_VERIFY_WITH_TIMEOUT(!fins.empty(), 300000);
        QCOMPARE(static_cast<int>(fins.back()), static_cast<int>(compiler::FimCompilacao::cabe));

        // The controller as it leaves the factory: the model's firmware, no program.
        const auto m = *modelos::modelo(5);
        const fs::path pasta = compiler::pasta_firmware_de(b.pasta.path().toStdString(), m.pasta_firmware);
        Configuracao c;
        c.modelo = 5;
        auto cv = std::make_unique<ControladorVirtual>(
            c, std::make_unique<TabelasSimavr>(pasta / "firmware.elf", std::string(m.mcu)));
        std::string erro;
        QVERIFY2(cv->carrega_hex((pasta / "firmware.hex").string(), erro), erro.c_str());
        ServidorPty vc(std::move(cv),
                       OpcoesServidor{dev.caminho() / "ttyVC0", dev.caminho() / "registro.txt"});
        QVERIFY2(vc.abre(erro), erro.c_str());
        vc.inicia();

        b.form1().botao(nomes::conecta_grava)->click();
        QTRY_VERIFY_WITH_TIMEOUT(b.partida.form5().isVisible(), 10000);
        b.partida.form5().Button1()->click();
        QTRY_VERIFY_WITH_TIMEOUT(b.partida.conecta_grava().fim() != link::FimGravacao::nenhum, espera_ms);
        if (b.partida.conecta_grava().fim() != link::FimGravacao::gravado) {
            QTRY_VERIFY_WITH_TIMEOUT(!b.dialogos.textos().empty(), 5000);
            QFAIL(relato(b, dev.caminho() / "registro.txt").c_str());
        }
        QVERIFY(vc.espera([](ControladorVirtual& x) { return x.modo() == Modo::rodando; },
                          std::chrono::seconds(10)));
        QCOMPARE(vc.com([](ControladorVirtual& x, Micros) { return x.tabelas().erro(); }), std::string());
        QVERIFY(b29->isEnabled());

        auto entrada = [&vc](int n, bool v) {
            vc.com([&](ControladorVirtual& x, Micros) {
                x.tabelas().entrada(n, v);
                return 0;
            });
        };
        const auto& vista = b.estado().vista;
        const auto& monitor = b.estado().monitor;
        b29->click();
        QVERIFY(b.partida.depurador().ativo());
        QTRY_COMPARE_WITH_TIMEOUT(monitor.campo(1), std::string("0"), espera_ms);
        QVERIFY(!vista.marcador(7, 1));
        QVERIFY(!vista.marcador(2, 1));

        // The seal-in holds Q1 after I1 drops, until I2 opens it.
        entrada(1, true);
        QTRY_VERIFY_WITH_TIMEOUT(vista.marcador(7, 1) && vista.marcador(1, 2), espera_ms);
        entrada(1, false);
        QTRY_VERIFY_WITH_TIMEOUT(!vista.marcador(1, 1), espera_ms);
        QVERIFY(vista.marcador(7, 1));
        entrada(2, true);
        QTRY_VERIFY_WITH_TIMEOUT(vista.marcador(2, 1) && !vista.marcador(7, 1), espera_ms);
        entrada(2, false);

        // The timer counts up to its preset and closes its contact.
        entrada(3, true);
        QTRY_VERIFY_WITH_TIMEOUT(vista.texto_at[3] != "AT 0", espera_ms);
        QTRY_VERIFY_WITH_TIMEOUT(vista.marcador(1, 4) && vista.marcador(7, 4), espera_ms);

        // The counter counts the edges the program saw (each one shown on the grid before the next).
        for (int k = 1; k <= 2; ++k) {
            entrada(4, true);
            QTRY_VERIFY_WITH_TIMEOUT(vista.marcador(1, 5), espera_ms);
            entrada(4, false);
            QTRY_VERIFY_WITH_TIMEOUT(!vista.marcador(1, 5), espera_ms);
        }
        QTRY_COMPARE_WITH_TIMEOUT(vista.texto_ca[5], std::string("CA 2"), espera_ms);
        QTRY_VERIFY_WITH_TIMEOUT(vista.marcador(1, 6) && vista.marcador(7, 6), espera_ms);

        // The math row runs while I5 is on: M1 grows in the monitor, and stops when I5 drops.
        QCOMPARE(monitor.campo(1), std::string("0"));
        entrada(5, true);
        QTRY_VERIFY_WITH_TIMEOUT(monitor.campo(1) != "0", espera_ms);
        const std::string antes = monitor.campo(1);
        QTRY_VERIFY_WITH_TIMEOUT(monitor.campo(1) != antes, espera_ms);
        QCOMPARE(b.estado().tabelas.mem_m[1], 0); // shown, never stored

        b29->click();
        QVERIFY(!b.partida.depurador().ativo());
        QVERIFY(!vista.marcador(1, 4)); // switching off by hand hides the markers
        QVERIFY(b.dialogos.registros.empty());
    }
};

QTEST_MAIN(TestDepuracaoSimavr)
#include "test_depuracao_simavr.moc"
