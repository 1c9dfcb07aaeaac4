// The same through the real main window and a pty: the virtual controller on its pty holds program
// A's whole image, "Conecta / Grava PLC" writes program B, and the flash the controller then holds
// runs on the simulated chip scan by scan against the PC simulation of B.

#include "ide/compilado/arquivo_hex.h"
#include "ide/editor/qt/nomes_form1.h"
#include "ide/modelos/modelos.h"
#include "tests/diferencial/bancada.h"
#include "tests/diferencial/gerador.h"
#include "tests/editor_qt/edicao_bancada.h"
#include "tools/controlador_virtual/servidor_pty.h"

#include <QtTest>

#include <memory>

using namespace korvel;
using namespace korvel::ferramentas;
namespace fs = std::filesystem;
namespace nomes_form1 = korvel::editor::qt::nomes_form1;

namespace {

// Written by the serial page download, an ATmega32.
constexpr int modelo_serial = 40;

} // namespace

// Qt test object: QTEST_MAIN at the end creates the application and runs each private slot as one
// test case.
class TesteProgramaSobreOutroJanela : public QObject {
    Q_OBJECT
private slots:
    // Program A's whole image is loaded into a virtual controller, which is then served on a
    // pseudo-terminal. Program B's image is written through the main window's connect-and-write
    // button, and the resulting flash is run on the simulated chip for 300 scans against the PC
    // simulation of B.
    void programWrittenThroughTheWindowRunsAsTheSimulationDoes() {
        teste::BancadaDiferencial bd(modelo_serial);
        // Only a "not installed" bench error skips the test; any other bench error fails it.
        if (bd.erro().find("not installed") != std::string::npos) QSKIP(bd.erro().c_str());
        QVERIFY2(bd.erro().empty(), bd.erro().c_str());
        const auto m = *modelos::modelo(modelo_serial);

        // A long program A, then a short B over it.
        editor::LadderProgram pa, pb;
        // A has 24 rungs and B only 6, so A's tail stays in the flash beyond B's end.
        teste::gera_programa(pa, modelo_serial, 201, 24);
        teste::gera_programa(pb, modelo_serial, 202, 6);
        const auto ca = compiler::compila(pa, modelo_serial);
        const auto cb = compiler::compila(pb, modelo_serial);
        QVERIFY(!ca.erro && !cb.erro);
        std::string erro;
        // The hex read next is the output of this build of A, so it must be loaded before B's
        // build replaces it in the same folder.
        QVERIFY2(bd.constroi(ca.linhas_plc, erro), erro.c_str());
        Configuracao c;
        c.modelo = modelo_serial;
        auto cv = std::make_unique<ControladorVirtual>(c);
        QVERIFY2(cv->carrega_hex((bd.pasta() / "PLC_download.hex").string(), erro), erro.c_str());
        // A copy of A's flash, kept so the test can later prove that the write changed it.
        const std::vector<std::uint8_t> flash_a = cv->flash().bytes();

        QVERIFY2(bd.constroi(cb.linhas_plc, erro), erro.c_str());
        auto imagem = std::make_shared<compilado::ImagemHex>();
        const compilado::MapaHex mapa{m.mapa.inicio_programa, m.mapa.limite_flash, m.mapa.inicio_bloco,
                                      m.mapa.fim_bloco};
        // Le_arquivo_hex gives a value that is false on success, so this asserts that B's hex was
        // read into the image using the model's map.
        QVERIFY(!compilado::Le_arquivo_hex(bd.pasta(), mapa, *imagem));

        // The device folder exists before the window reads where ports live.
        QTemporaryDir dev;
        // Set before the window is built, so that the window's port lookup points at the temporary
        // folder holding the pty link ttyVC0.
        qputenv("KORVEL_DISPOSITIVOS", dev.path().toUtf8());
        const fs::path pasta_dev = dev.path().toStdString();
        // The server takes ownership of the controller and cv is empty from here on. All later
        // access to the controller goes through s.espera and s.com.
        ServidorPty s(std::move(cv), OpcoesServidor{pasta_dev / "ttyVC0", pasta_dev / "registro.txt", false});
        QVERIFY2(s.abre(erro), erro.c_str());
        s.inicia();

        teste::Bancada janela;
        // This name matches the pty link the server created in the device folder.
        janela.partida.ligacao_serial().porta().define_nome("ttyVC0");
        janela.estado().programa.tipo_controlador = modelo_serial;
        janela.estado().modelo_compilado = modelo_serial;
        // The write sequence reads B's image and block start from its context, as the direct test
        // fills them.
        janela.partida.conecta_grava().contexto().imagem = imagem;
        janela.partida.conecta_grava().contexto().inicio_bloco = m.mapa.inicio_bloco;
        janela.botao(nomes_form1::conecta_grava)->setEnabled(true);
        janela.botao(nomes_form1::conecta_grava)->click();
        // The click brings up form5. Pressing its Button1 plays the part that sonda.Button1Click
        // plays in the direct test, and lets the write go on.
        QTRY_VERIFY_WITH_TIMEOUT(janela.partida.form5().isVisible(), 5000);
        janela.partida.form5().Button1()->click();
        // The write gets up to two minutes of real time to reach any end.
        QTRY_VERIFY_WITH_TIMEOUT(janela.partida.conecta_grava().fim() != link::FimGravacao::nenhum, 120000);
        // The window's message boxes are collected so that a failed end prints them.
        std::string caixas;
        for (const auto& r : janela.dialogos.registros)
            caixas += r.texto + "\n";
        QVERIFY2(janela.partida.conecta_grava().fim() == link::FimGravacao::gravado, caixas.c_str());
        // After the write, the controller must be back in running mode within five seconds.
        QVERIFY(s.espera([](ControladorVirtual& v) { return v.modo() == Modo::rodando; },
                         std::chrono::seconds(5)));

        std::vector<std::uint8_t> flash;
        // s.com runs the lambda with the controller. The flash is copied inside it, and the
        // flash's perigos list is checked there too.
        s.com([&](ControladorVirtual& v, Micros) {
            flash = v.flash().bytes();
            QVERIFY(v.flash().perigos().empty());
        });
        QVERIFY(flash != flash_a);
        auto plc = ControladorAvr::abre_flash(bd.pasta() / "firmware.elf", bd.mcu(), flash, erro);
        QVERIFY2(plc, erro.c_str());
        // Seed 202 is the one B was generated from, given again to compara_varreduras. An empty
        // result means all 300 scans agreed; otherwise it holds the failure text.
        const std::string falha = teste::compara_varreduras(*plc, pb, cb, modelo_serial, 202, 300);
        QVERIFY2(falha.empty(), falha.c_str());
    }
};

// A Q_OBJECT class defined in a .cpp file needs the moc output included after it.
QTEST_MAIN(TesteProgramaSobreOutroJanela)
#include "test_programa_sobre_outro_janela.moc"
