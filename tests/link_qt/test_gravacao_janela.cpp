// "Conecta / Grava PLC" through the real main window against the virtual controller on a pty: the
// model dialog's probe, the type query, the page download into the controller's flash and its "E",
// with late answers and on a noisy line; the avrdude road with the real avrdude, once writing and
// once failing.

#include "ide/common/processo.h"
#include "ide/compiler/ferramentas.h"
#include "ide/editor/qt/nomes_form1.h"
#include "ide/link/arquivo_porta.h"
#include "ide/link/download_serial.h"
#include "ide/link/marca_gravacao.h"
#include "ide/link/qt/nomes_form11.h"
#include "ide/link/qt/nomes_form9.h"
#include "ide/modelos/modelos.h"
#include "tests/editor_qt/edicao_bancada.h"
#include "tests/link_qt/bancada_gravacao.h"
#include "tools/controlador_virtual/servidor_pty.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <fstream>
#include <functional>
#include <memory>

using namespace korvel;
using namespace korvel::ferramentas;
using namespace korvel::teste;
namespace fs = std::filesystem;

namespace nomes_form1 = korvel::editor::qt::nomes_form1;

namespace {

// The download's byte stream as its steps make it.
std::string fluxo_download(const compilado::ImagemHex& im) {
    // The download starts at block 0x1000, the same inicio_bloco each serial test sets, so the
    // stream built here is the one the window sends.
    link::EstadoDownload e = link::reinicia_download(0x1000);
    std::string s;
    // inicia_download gives the opening writes; then passo_download is called again and again
    // until it clears gravando_serial, and every write's bytes are appended in order.
    for (const auto& w : link::inicia_download(e))
        s += w.bytes;
    while (e.gravando_serial)
        for (const auto& w : link::passo_download(e, im.imagem_download, im.total_download))
            s += w.bytes;
    return s;
}

// The colour of the model status label's text; tests compare it with black, QColor(0, 0, 0).
QColor cor_status(teste::Bancada& b) {
    return b.form1()
        .rotulo(QString::fromLatin1(nomes_form1::status_modelo))
        ->palette()
        .color(QPalette::WindowText);
}

} // namespace

class TesteGravacaoJanela : public QObject {
    Q_OBJECT
private slots:
    void serialRoadWritesTheImageIntoTheControllerAndEnablesDebugging() {
        Dispositivos dev;
        Configuracao c;
        c.modelo = 5;
        // The virtual controller, served from the device folder whose path the environment
        // variable set by Dispositivos points to.
        Controlador plc(c, dev.caminho());
        teste::Bancada b;
        prepara(b, 5);
        const auto im = imagem_de(130);
        b.partida.conecta_grava().contexto().imagem = im;
        // Both the window's download and the flash checks below use 0x1000 as the first address.
        b.partida.conecta_grava().contexto().inicio_bloco = 0x1000;
        QVERIFY(!b.botao(nomes_form1::depuracao)->isEnabled());
        grava(b);
        // Mid-download the MODBUS window and debugging are refused: nothing of theirs reaches the boot
        // loader, and the download goes on to its end.
        QTRY_VERIFY_WITH_TIMEOUT(b.partida.conecta_grava().download().gravando_serial, 30000);
        // Both refusals come while the download is still running; each shows a port-in-use box,
        // which is why exactly two boxes are counted.
        b.partida.form11().findChild<QPushButton*>(link::qt::nomes_form11::verifica_status)->click();
        b.botao(nomes_form1::depuracao)->setEnabled(true); // as an earlier write left it
        b.botao(nomes_form1::depuracao)->click();
        QVERIFY(!b.partida.depurador().ativo());
        QTRY_VERIFY_WITH_TIMEOUT(b.partida.conecta_grava().fim() != link::FimGravacao::nenhum, 30000);
        QCOMPARE(b.dialogos.textos().size(), std::size_t{2});
        for (const std::string& t : b.dialogos.textos())
            QVERIFY2(t.starts_with("A porta de comunicação está em uso (Gravação)"), t.c_str());
        // The two refusal boxes are cleared, so the later empty check covers only what follows.
        b.dialogos.registros.clear();
        QCOMPARE(static_cast<int>(b.partida.conecta_grava().fim()),
                 static_cast<int>(link::FimGravacao::gravado));
        QVERIFY(b.dialogos.textos().empty());
        QVERIFY(b.botao(nomes_form1::depuracao)->isEnabled());
        QVERIFY(b.botao(nomes_form1::conecta_grava)->isEnabled());
        QCOMPARE(b.rotulo(nomes_form1::status_conexao), QStringLiteral("KT-RV1/IHM desconectado"));
        QCOMPARE(cor_status(b), QColor(0, 0, 0)); // red since start-up, black once the probe passed
        QVERIFY(plc.s->espera([](ControladorVirtual& cv) { return cv.modo() == Modo::rodando; },
                              std::chrono::seconds(2)));
        // imagem_download counts from 1 while the flash counts from 0: k = 1 is checked at address
        // 0x1000, and k = 130 at 0x1081.
        plc.s->com([&](ControladorVirtual& cv, Micros) {
            for (int k = 1; k <= im->total_download; ++k)
                QCOMPARE(cv.flash().bytes()[0x1000 + static_cast<unsigned>(k) - 1], im->imagem_download[k]);
            QVERIFY(cv.flash().perigos().empty());
            // The last command the controller received is the "E" that ends a write.
            QCOMPARE(cv.comandos().back().bytes, std::string("E"));
        });
        QVERIFY(fs::exists(b.pasta.path().toStdString() + "/config.prx"));
    }

    // Every answer 40 ms late: a command goes out only once the one two before it has its answer,
    // the stream is the one a prompt controller gets, and the window's timers run meanwhile.
    void lateAnswersKeepTwoCommandsInFlightAndWriteTheImage() {
        Dispositivos dev;
        Configuracao c;
        c.modelo = 5;
        // 40'000 in the Micros unit the command times use; the check below compares it with the
        // differences between those times.
        c.falhas.atraso = 40'000;
        Controlador plc(c, dev.caminho());
        teste::Bancada b;
        prepara(b, 5);
        const auto im = imagem_de(130);
        auto& cg = b.partida.conecta_grava();
        cg.contexto().imagem = im;
        cg.contexto().inicio_bloco = 0x1000;
        int tique_no_download = 0;
        // Every 10 ms, while the download runs, the sampler keeps the highest step count seen. If
        // the window's timers were blocked during the download, the count would stay low and fail
        // the check for more than 50.
        QTimer amostra;
        QObject::connect(&amostra, &QTimer::timeout, [&] {
            if (cg.download().gravando_serial)
                tique_no_download = std::max(tique_no_download, cg.contador_passos());
        });
        amostra.start(10);
        grava(b);
        QTRY_VERIFY_WITH_TIMEOUT(cg.fim() != link::FimGravacao::nenhum, 60000);
        QCOMPARE(static_cast<int>(cg.fim()), static_cast<int>(link::FimGravacao::gravado));
        QVERIFY(b.dialogos.textos().empty());
        QVERIFY2(tique_no_download > 50, qPrintable(QString::number(tique_no_download)));
        QVERIFY(plc.s->espera([](ControladorVirtual& cv) { return cv.modo() == Modo::rodando; },
                              std::chrono::seconds(2)));
        plc.s->com([&](ControladorVirtual& cv, Micros) {
            const auto k = desde_m(cv);
            std::string fluxo;
            for (std::size_t i = 0; i < k.size(); ++i) {
                fluxo += k[i].bytes;
                // The answer to command i leaves 40 ms after it came.
                if (i >= 2)
                    QVERIFY2(k[i].quando - k[i - 2].quando >= c.falhas.atraso,
                             qPrintable(QStringLiteral("command %1").arg(i)));
            }
            // Despite the delays, the bytes match the stream built directly from the download
            // steps, plus the closing "E".
            QCOMPARE(fluxo, fluxo_download(*im) + "E");
            for (int n = 1; n <= im->total_download; ++n)
                QCOMPARE(cv.flash().bytes()[0x1000 + static_cast<unsigned>(n) - 1], im->imagem_download[n]);
        });
    }

    // The controller goes off mid-download and the line carries "X\r" over and over: more CRs come
    // than commands went out, and the write ends as a stalled one, never as written.
    void aControllerPoweredOffOnANoisyLineIsNeverReportedWritten() {
        Dispositivos dev;
        Configuracao c;
        c.modelo = 5;
        Controlador plc(c, dev.caminho());
        teste::Bancada b;
        prepara(b, 5);
        auto& cg = b.partida.conecta_grava();
        // A 600-byte image keeps the download going long enough to pull the power at 40 commands.
        cg.contexto().imagem = imagem_de(600);
        cg.contexto().inicio_bloco = 0x1000;
        grava(b);
        QTRY_VERIFY_WITH_TIMEOUT(
            plc.s->com([](ControladorVirtual& cv, Micros) { return desde_m(cv).size() >= 40; }), 30000);
        // Powered off, the controller no longer answers, and the line carries "X\r" in place of
        // answers.
        plc.s->com([](ControladorVirtual& cv, Micros agora) {
            cv.desliga(agora);
            cv.configuracao().falhas.ruido = "X\r";
        });
        QTRY_VERIFY_WITH_TIMEOUT(cg.fim() != link::FimGravacao::nenhum, 30000);
        QCOMPARE(static_cast<int>(cg.fim()), static_cast<int>(link::FimGravacao::falhou));
        QTRY_VERIFY_WITH_TIMEOUT(!b.dialogos.textos().empty(), 5000);
        // One box, the surplus-answers text and the incomplete-write text joined by "\r".
        QCOMPARE(b.dialogos.textos(),
                 std::vector<std::string>{std::string(link::texto_download_respostas_a_mais) + "\r" +
                                          link::texto_gravacao_incompleta});
        // Debugging stays off, and the link keeps the mark of an unfinished write.
        QVERIFY(!b.botao(nomes_form1::depuracao)->isEnabled());
        QVERIFY(b.partida.ligacao_serial().enlace().marca_gravacao().ativa());
        plc.s->com([](ControladorVirtual& cv, Micros) {
            for (const Comando& k : desde_m(cv))
                QVERIFY2(k.bytes != "E", "\"E\" after the download began");
        });
    }

    void portPickedInTheDialogIsWrittenThroughWithoutARestart() {
        Dispositivos dev;
        Configuracao c;
        c.modelo = 5;
        Controlador plc(c, dev.caminho());
        teste::Bancada b; // no "config.prx": the default port, which is not there
        b.estado().programa.tipo_controlador = 5;
        b.estado().modelo_compilado = 5;
        // No prepara here, so the button is enabled by hand.
        b.botao(nomes_form1::conecta_grava)->setEnabled(true);
        const auto im = imagem_de(70);
        b.partida.conecta_grava().contexto().imagem = im;
        b.partida.conecta_grava().contexto().inicio_bloco = 0x1000;
        QVERIFY(b.partida.ligacao_serial().porta().nome() != "ttyVC0");

        // "Ajuste Porta Serial": the hidden Button3's search, then the dialog, which offers the port
        // of the device folder.
        QSignalSpy busca(b.botao(nomes_form1::busca_porta), &QAbstractButton::clicked);
        b.form1().acao(nomes_form1::ajuste_porta)->trigger();
        QCOMPARE(busca.count(), 1);
        auto& f9 = b.partida.form9();
        QVERIFY(f9.isVisible());
        auto* lista = f9.findChild<QComboBox*>(link::qt::nomes_form9::lista_portas);
        const int item = lista->findText(QStringLiteral("ttyVC0"));
        // Index 0 is the placeholder, so a found port has an index above 0; the failure message
        // gives the item count.
        QVERIFY2(item > 0, qPrintable(QStringLiteral("items: %1").arg(lista->count())));
        // The combo's index is set and activated is emitted, as a user's pick would do both.
        lista->setCurrentIndex(item);
        emit lista->activated(item);
        f9.close();
        QCOMPARE(link::le_ajuste_com(b.pasta.path().toStdString()), std::string("ttyVC0"));

        // The write uses the port just picked, with no new window.
        grava(b);
        QTRY_VERIFY_WITH_TIMEOUT(b.partida.conecta_grava().fim() != link::FimGravacao::nenhum, 30000);
        QCOMPARE(static_cast<int>(b.partida.conecta_grava().fim()),
                 static_cast<int>(link::FimGravacao::gravado));
        QVERIFY(plc.s->espera([](ControladorVirtual& cv) { return cv.modo() == Modo::rodando; },
                              std::chrono::seconds(2)));
        plc.s->com([&](ControladorVirtual& cv, Micros) {
            for (int k = 1; k <= im->total_download; ++k)
                QCOMPARE(cv.flash().bytes()[0x1000 + static_cast<unsigned>(k) - 1], im->imagem_download[k]);
        });
    }

    void avrdudeRoadWritesWithTheRealAvrdudeOrShowsItsError() {
        if (!no_path("avrdude")) QSKIP("avrdude not installed");
        // The same write, first against a chip whose signature matches, then against one whose
        // signature does not.
        for (const bool mesma_parte : {true, false}) {
            Dispositivos dev;
            Configuracao c;
            c.modelo = 21;                       // "IHM2": written by avrdude, an ATmega16
            if (!mesma_parte) c.mcu = "atmega8"; // avrdude -p m16 finds another signature
            Controlador plc(c, dev.caminho());
            teste::Bancada b;
            prepara(b, 21);
            const auto m = *modelos::modelo(21);
            const fs::path pasta =
                compiler::pasta_firmware_de(b.pasta.path().toStdString(), m.pasta_firmware);
            fs::create_directories(pasta);
            std::vector<std::uint8_t> dados(300);
            // Each byte is i * 13 + 1 cut to 8 bits: i = 20 gives 261, stored as 5.
            for (std::size_t i = 0; i < dados.size(); ++i)
                dados[i] = static_cast<std::uint8_t>(i * 13 + 1);
            escreve_hex(pasta / "PLC_download.hex", dados);
            // Counts every move of the status bar while avrdude runs.
            QSignalSpy barra(b.partida.form3().barra(), &QProgressBar::valueChanged);
            grava(b);
            // Boxes come after the step that raised them.
            QTRY_VERIFY_WITH_TIMEOUT(!b.dialogos.textos().empty(), 60000);
            const auto textos = b.dialogos.textos();
            QCOMPARE(textos.size(), std::size_t{1});
            // The status bar moved while avrdude ran, in the write's steps.
            QCOMPARE(b.estado().passo_progresso, link::passo_progresso_gravacao);
            QVERIFY2(barra.count() > 3, qPrintable(QString::number(barra.count())));
            QCOMPARE(cor_status(b), QColor(0, 0, 0));
            if (mesma_parte) {
                QCOMPARE(textos[0], std::string(link::texto_fim_avrdude));
                QVERIFY(b.botao(nomes_form1::depuracao)->isEnabled());
                plc.s->com([&](ControladorVirtual& cv, Micros) {
                    for (std::size_t i = 0; i < dados.size(); ++i)
                        QCOMPARE(cv.flash().bytes()[i], dados[i]);
                    QCOMPARE(cv.comandos().back().bytes, std::string("E"));
                    QCOMPARE(cv.modo(), Modo::rodando);
                });
            } else {
                // avrdude's failure is shown with its exit code 1, and the controller stays in its
                // boot loader.
                QVERIFY2(textos[0].find("avrdude (código 1)") != std::string::npos, textos[0].c_str());
                QVERIFY(!b.botao(nomes_form1::depuracao)->isEnabled());
                plc.s->com([&](ControladorVirtual& cv, Micros) { QCOMPARE(cv.modo(), Modo::boot); });
            }
        }
    }

    void recoveryWizardWaitsForPowerOnThenWritesWithAvrdude() {
        if (!no_path("avrdude")) QSKIP("avrdude not installed");
        Dispositivos dev;
        Configuracao c;
        c.modelo = 5;
        // The controller starts powered off, so the wizard must wait for it.
        c.ligado = false;
        Controlador plc(c, dev.caminho());
        teste::Bancada b;
        prepara(b, 5);
        const fs::path pasta =
            compiler::pasta_firmware_de(b.pasta.path().toStdString(), modelos::modelo(5)->pasta_firmware);
        fs::create_directories(pasta);
        std::vector<std::uint8_t> dados(200);
        for (std::size_t i = 0; i < dados.size(); ++i)
            dados[i] = static_cast<std::uint8_t>(i * 5 + 2);
        escreve_hex(pasta / "PLC_download.hex", dados);

        b.form1().acao(nomes_form1::recupera_firmware)->trigger();
        auto& w = b.partida.form6();
        QTRY_VERIFY_WITH_TIMEOUT(w.isVisible(), 2000);
        QCOMPARE(w.Button1()->text(), QStringLiteral("Avançar >>"));
        // Two "Avançar >>" steps lead to "Conectar".
        w.Button1()->click();
        w.Button1()->click();
        QCOMPARE(w.Button1()->text(), QStringLiteral("Conectar"));
        w.Button1()->click();
        // While the wizard waits, Timer3 keeps polling and the button stays disabled.
        QVERIFY(w.Timer3()->isActive());
        QVERIFY(!w.Button1()->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(b.rotulo(nomes_form1::status_conexao),
                                  QStringLiteral("Aguardando controlador ser conectado...."), 2000);
        // Powering on lets the boot loader answer; the wizard then stops its timer and enables
        // step 5.
        plc.s->com([](ControladorVirtual& cv, Micros agora) { cv.liga(agora); });
        QTRY_COMPARE_WITH_TIMEOUT(w.Button1()->text(), QStringLiteral("Atualiza Firmware"), 5000);
        QVERIFY(!w.Timer3()->isActive());
        QVERIFY(w.passo(5)->isEnabled());
        w.Button1()->click();
        QTRY_COMPARE_WITH_TIMEOUT(w.Button1()->text(), QStringLiteral("Sair"), 60000);
        QTRY_VERIFY_WITH_TIMEOUT(!b.dialogos.textos().empty(), 5000);
        QCOMPARE(b.dialogos.textos(), std::vector<std::string>{link::texto_fim_avrdude});
        plc.s->com([&](ControladorVirtual& cv, Micros) {
            for (std::size_t i = 0; i < dados.size(); ++i)
                QCOMPARE(cv.flash().bytes()[i], dados[i]);
            QCOMPARE(cv.comandos().back().bytes, std::string("E"));
        });
        // "Sair" closes the wizard and leaves the status label at "Controlador Não Conectado".
        w.Button1()->click();
        QVERIFY(!w.isVisible());
        QCOMPARE(b.rotulo(nomes_form1::status_conexao), QStringLiteral("Controlador Não Conectado"));
    }

    // One answer of the download never comes: the write ends without "E", the controller stays in
    // its boot loader with a part of the program, and the recovery reaches it there and writes it.
    void aStalledDownloadStartsNothingAndTheRecoveryWritesTheImage() {
        Dispositivos dev;
        Configuracao c;
        c.modelo = 5;
        c.falhas.descarta = 60; // a download command's answer
        Controlador plc(c, dev.caminho());
        teste::Bancada b;
        prepara(b, 5);
        b.partida.conecta_grava().contexto().imagem = imagem_de(130);
        b.partida.conecta_grava().contexto().inicio_bloco = 0x1000;
        grava(b);
        QTRY_VERIFY_WITH_TIMEOUT(b.partida.conecta_grava().fim() != link::FimGravacao::nenhum, 30000);
        QCOMPARE(static_cast<int>(b.partida.conecta_grava().fim()),
                 static_cast<int>(link::FimGravacao::falhou));
        QTRY_VERIFY_WITH_TIMEOUT(!b.dialogos.textos().empty(), 5000);
        QCOMPARE(b.dialogos.textos().size(), std::size_t{1});
        QVERIFY2(b.dialogos.textos()[0].find(link::texto_gravacao_incompleta) != std::string::npos,
                 b.dialogos.textos()[0].c_str());
        // Gives late bytes time to arrive before the command log is read.
        QTest::qWait(300);
        plc.s->com([](ControladorVirtual& cv, Micros) {
            QCOMPARE(cv.modo(), Modo::boot);
            bool m = false;
            for (const Comando& k : cv.comandos()) {
                // m turns true at the first boot-mode command starting with 'M' and stays true
                // (|=), so any "E" from then on fails.
                m |= k.modo == Modo::boot && k.bytes[0] == 'M';
                QVERIFY2(!(m && k.bytes == "E"), "\"E\" after the download began");
            }
            QVERIFY(m);
        });

        // The second half needs avrdude; the stalled write above has been checked either way.
        if (!no_path("avrdude")) QSKIP("avrdude not installed");
        const fs::path pasta =
            compiler::pasta_firmware_de(b.pasta.path().toStdString(), modelos::modelo(5)->pasta_firmware);
        fs::create_directories(pasta);
        std::vector<std::uint8_t> dados(200);
        for (std::size_t i = 0; i < dados.size(); ++i)
            dados[i] = static_cast<std::uint8_t>(i * 7 + 3);
        escreve_hex(pasta / "PLC_download.hex", dados);
        b.form1().acao(nomes_form1::recupera_firmware)->trigger();
        auto& w = b.partida.form6();
        QTRY_VERIFY_WITH_TIMEOUT(w.isVisible(), 2000);
        for (int k = 0; k < 3; ++k) // ... "Conectar": the boot loader answers at once
            w.Button1()->click();
        QTRY_COMPARE_WITH_TIMEOUT(w.Button1()->text(), QStringLiteral("Atualiza Firmware"), 5000);
        w.Button1()->click();
        QTRY_COMPARE_WITH_TIMEOUT(w.Button1()->text(), QStringLiteral("Sair"), 60000);
        // The first box is the incomplete-write message from the stalled write; the second is
        // avrdude's success.
        QTRY_COMPARE_WITH_TIMEOUT(b.dialogos.textos().size(), std::size_t{2}, 5000);
        QCOMPARE(b.dialogos.textos()[1], std::string(link::texto_fim_avrdude));
        plc.s->com([&](ControladorVirtual& cv, Micros) {
            for (std::size_t i = 0; i < dados.size(); ++i)
                QCOMPARE(cv.flash().bytes()[i], dados[i]);
            QCOMPARE(cv.comandos().back().bytes, std::string("E"));
            QCOMPARE(cv.modo(), Modo::rodando);
        });
    }

    // A stalled write leaves its mark beside "config.prx": every MODBUS button and "Depuração" is
    // refused without a byte to the boot loader; Korvel1 started again in the same folder still knows
    // it, so its probe sends nothing; the recovery removes it.
    void aStalledWriteIsRememberedAcrossARestartUntilTheRecovery() {
        Dispositivos dev;
        Configuracao c;
        c.modelo = 5;
        c.falhas.descarta = 60; // a download command's answer
        Controlador plc(c, dev.caminho());
        QTemporaryDir pasta;
        const fs::path dir = pasta.path().toStdString();
        // The mark file sits in the same folder as "config.prx".
        const fs::path marca = dir / link::nome_arquivo_marca;
        auto comandos = [&] {
            std::size_t n = 0;
            plc.s->com([&](ControladorVirtual& cv, Micros) { n = cv.comandos().size(); });
            return n;
        };
        // Checks that the controller is still in its boot loader and that no "E" came after
        // command number desde.
        auto sem_e_desde = [&](std::size_t desde) {
            plc.s->com([&](ControladorVirtual& cv, Micros) {
                QCOMPARE(cv.modo(), Modo::boot);
                for (std::size_t k = desde; k < cv.comandos().size(); ++k)
                    QVERIFY2(cv.comandos()[k].bytes != "E", "\"E\" to a half-written program");
            });
        };
        {
            Janela b(dir);
            prepara(b, 5);
            b.partida.conecta_grava().contexto().imagem = imagem_de(130);
            b.partida.conecta_grava().contexto().inicio_bloco = 0x1000;
            grava(b);
            QTRY_VERIFY_WITH_TIMEOUT(b.partida.conecta_grava().fim() != link::FimGravacao::nenhum, 30000);
            QTRY_VERIFY_WITH_TIMEOUT(!b.dialogos.textos().empty(), 5000);
            b.dialogos.registros.clear();
            // symlink_status does not follow a link, so the mark counts as present even if it is a
            // link to nothing.
            QVERIFY(fs::exists(fs::symlink_status(marca)));
            // The fault is cleared, so any command that does get through would be answered; the
            // silence checked below comes from the window's refusals alone.
            plc.s->com([](ControladorVirtual& cv, Micros) { cv.configuracao().falhas = {}; });
            QTest::qWait(300);
            const std::size_t antes = comandos();

            auto& f11 = b.partida.form11();
            // An address is filled in so the write-address button has something to send.
            f11.findChild<QLineEdit*>(link::qt::nomes_form11::novo_endereco)->setText(QStringLiteral("69"));
            for (const char* nome : {link::qt::nomes_form11::verifica_status, link::qt::nomes_form11::ativa,
                                     link::qt::nomes_form11::desativa, link::qt::nomes_form11::le_endereco,
                                     link::qt::nomes_form11::escreve_endereco})
                f11.findChild<QPushButton*>(nome)->click();
            b.botao(nomes_form1::depuracao)->setEnabled(true); // as an earlier write left it
            b.botao(nomes_form1::depuracao)->click();
            // Five MODBUS buttons and "Depuração", one refusal box each, six in all.
            QTRY_COMPARE_WITH_TIMEOUT(b.dialogos.textos().size(), std::size_t{6}, 5000);
            for (const std::string& t : b.dialogos.textos())
                QVERIFY2(t.starts_with(link::texto_gravacao_incompleta), t.c_str());
            QVERIFY(!b.partida.depurador().ativo());
            QTest::qWait(2500); // the MODBUS follow-up reads would have gone out by now
            // No command reached the controller after the baseline count.
            QCOMPARE(comandos(), antes);
            sem_e_desde(antes);
        }

        const std::size_t antes = comandos();
        // A new window on the same folder finds the mark and refuses the probe.
        Janela b(dir);
        prepara(b, 5);
        grava(b); // the probe is refused before its first byte
        QTRY_VERIFY_WITH_TIMEOUT(!b.dialogos.textos().empty(), 10000);
        QCOMPARE(b.dialogos.textos().size(), std::size_t{1});
        const std::string texto = b.dialogos.textos()[0];
        QVERIFY2(texto.starts_with(link::texto_gravacao_incompleta), texto.c_str());
        // The refusal names the port of the stalled write.
        QVERIFY2(texto.find("ttyVC0") != std::string::npos, texto.c_str());
        QTRY_VERIFY_WITH_TIMEOUT(!b.partida.form5().isVisible(), 5000);
        QTest::qWait(300);
        QCOMPARE(comandos(), antes);
        sem_e_desde(antes);

        if (!no_path("avrdude")) QSKIP("avrdude not installed");
        const fs::path firmware = compiler::pasta_firmware_de(dir, modelos::modelo(5)->pasta_firmware);
        fs::create_directories(firmware);
        // 200 bytes of 0x5A for avrdude to write.
        escreve_hex(firmware / "PLC_download.hex", std::vector<std::uint8_t>(200, 0x5A));
        b.dialogos.registros.clear();
        b.partida.form1().acao(nomes_form1::recupera_firmware)->trigger();
        auto& w = b.partida.form6();
        QTRY_VERIFY_WITH_TIMEOUT(w.isVisible(), 2000);
        for (int k = 0; k < 3; ++k) // ... "Conectar": the boot loader answers at once
            w.Button1()->click();
        QTRY_COMPARE_WITH_TIMEOUT(w.Button1()->text(), QStringLiteral("Atualiza Firmware"), 5000);
        w.Button1()->click();
        QTRY_COMPARE_WITH_TIMEOUT(w.Button1()->text(), QStringLiteral("Sair"), 60000);
        QTRY_VERIFY_WITH_TIMEOUT(!b.dialogos.textos().empty(), 5000);
        QCOMPARE(b.dialogos.textos(), std::vector<std::string>{link::texto_fim_avrdude});
        // A finished recovery removes the mark.
        QVERIFY(!fs::exists(fs::symlink_status(marca)));
        w.Button1()->click();
    }

    // Whatever used the port last, its last answers (the "E"'s CR, a debug reply still on its way)
    // never hide the first reply to "Verificar Status - MODBUS".
    void theFirstModbusStatusAfterAnyOtherRoadShowsTheControllersState() {
        // Each case pairs a name with an action that uses the port before the status read.
        struct Caso {
            const char* nome;
            std::function<void(Janela&, Controlador&)> usa;
        };
        const std::vector<Caso> casos = {
            {"a serial write",
             [](Janela& j, Controlador&) {
                 j.partida.conecta_grava().contexto().imagem = imagem_de(130);
                 j.partida.conecta_grava().contexto().inicio_bloco = 0x1000;
                 grava(j);
                 QTRY_VERIFY_WITH_TIMEOUT(j.partida.conecta_grava().fim() != link::FimGravacao::nenhum,
                                          30000);
                 QCOMPARE(static_cast<int>(j.partida.conecta_grava().fim()),
                          static_cast<int>(link::FimGravacao::gravado));
             }},
            {"a debug session",
             [](Janela& j, Controlador&) {
                 compilado::TListaConsultas l;
                 l[1] = "VI\r";
                 l[2] = "VQ\r";
                 j.partida.depurador().define_lista(l);
                 j.botao(nomes_form1::depuracao)->setEnabled(true); // as a write leaves it
                 j.botao(nomes_form1::depuracao)->click();
                 QTRY_VERIFY_WITH_TIMEOUT(j.partida.depurador().respostas() > 20, 10000);
                 j.botao(nomes_form1::depuracao)->click();
                 QVERIFY(!j.partida.depurador().ativo());
             }},
            {"the probe of \"Configurar Hardware\"",
             [](Janela& j, Controlador&) {
                 j.partida.form1().acao(nomes_form1::configura_hardware)->trigger();
                 j.partida.form5().Button1()->click();
                 QTRY_VERIFY_WITH_TIMEOUT(!j.partida.sonda().ativa(), 10000);
                 QCOMPARE(j.partida.ligacao_serial().enlace().modelo_respondido, 5);
                 QTest::qWait(200); // the user reaches the menu
             }},
            {"the recovery",
             [](Janela& j, Controlador& plc) {
                 AvrdudeSubstituto avrdude("exit 0");
                 prepara_firmware(j.pasta, 5);
                 recupera(j, &plc);
                 QTRY_COMPARE_WITH_TIMEOUT(j.dialogos.textos(),
                                           std::vector<std::string>{link::texto_fim_avrdude}, 5000);
                 j.dialogos.registros.clear();
                 j.partida.form6().Button1()->click(); // "Sair"
             }},
            {"an address read",
             [](Janela& j, Controlador&) {
                 auto& f11 = j.partida.form11();
                 f11.findChild<QPushButton*>(link::qt::nomes_form11::le_endereco)->click();
                 QTRY_VERIFY_WITH_TIMEOUT(!j.partida.modbus().ocupado(), 5000);
                 QCOMPARE(j.partida.modbus().Label2(), std::string("1"));
             }},
        };
        QStringList lidos;
        for (const Caso& c : casos) {
            Dispositivos dev;
            Configuracao cfg;
            cfg.modelo = 5;
            Controlador plc(cfg, dev.caminho());
            // The same two cells are set before every case, so each status read meets the same
            // controller state.
            plc.s->com([](ControladorVirtual& cv, Micros) {
                cv.define_celula(28, 1);
                cv.define_celula(29, 1);
            });
            QTemporaryDir pasta;
            Janela j(pasta.path().toStdString());
            prepara(j, 5);
            c.usa(j, plc);
            // A QVERIFY inside the case's lambda returns only from the lambda, so a failure is
            // checked here to stop before reading MODBUS on a broken window.
            if (QTest::currentTestFailed()) return;
            j.partida.form11().findChild<QPushButton*>(link::qt::nomes_form11::verifica_status)->click();
            // Waits until the read is done or its text has arrived.
            QTRY_VERIFY_WITH_TIMEOUT(!j.partida.modbus().ocupado() || !j.partida.modbus().Label1().empty(),
                                     5000);
            // The readings are collected and compared all at once, so a failure shows every case's
            // text side by side.
            lidos << QString::fromUtf8(c.nome) + ": " + QString::fromStdString(j.partida.modbus().Label1());
            QVERIFY2(j.dialogos.textos().empty(), c.nome);
        }
        QStringList esperados;
        for (const Caso& c : casos)
            esperados << QString::fromUtf8(c.nome) + ": " + link::texto_modbus_ativado;
        QCOMPARE(lidos, esperados);
    }

    void usbRoadRunsTheDeviceToolFromPathAndCountsItsExit() {
        for (const int codigo : {0, 1}) {
            Dispositivos dev;
            Configuracao c;
            c.modelo = 68;
            c.volta_usb = 2'000'000;
            Controlador plc(c, dev.caminho());
            // A stand-in for the device tool, first on PATH: records its arguments, ends with `codigo`.
            QTemporaryDir bin;
            // Named dfu-programmer and put first on PATH, the script appends its arguments to
            // argv.txt, one call per line, and exits with codigo.
            const fs::path script = fs::path(bin.path().toStdString()) / "dfu-programmer";
            const fs::path registro = fs::path(bin.path().toStdString()) / "argv.txt";
            std::ofstream(script) << "#!/bin/sh\necho \"$@\" >> '" << registro.string() << "'\nexit "
                                  << codigo << "\n";
            // owner_all makes the script executable for the shell.
            fs::permissions(script, fs::perms::owner_all);
            const QByteArray path = qgetenv("PATH");
            qputenv("PATH", bin.path().toUtf8() + ":" + path);
            teste::Bancada b;
            prepara(b, 68);
            fs::create_directories(compiler::pasta_firmware_de(b.pasta.path().toStdString(),
                                                               modelos::modelo(68)->pasta_firmware));
            grava(b);
            QTRY_VERIFY_WITH_TIMEOUT(b.partida.conecta_grava().fim() != link::FimGravacao::nenhum, 30000);
            QTRY_VERIFY_WITH_TIMEOUT(!b.dialogos.textos().empty(), 5000);
            // PATH is restored before the checks, since a failing check returns from the test
            // function.
            qputenv("PATH", path);
            std::ifstream in(registro);
            const std::string argv((std::istreambuf_iterator<char>(in)), {});
            const auto textos = b.dialogos.textos();
            if (codigo == 0) {
                // Exit 0: erase, flash and start are each run once, and three boxes follow.
                QCOMPARE(argv, std::string("atxmega128a4u erase\natxmega128a4u flash PLC_download.hex\n"
                                           "atxmega128a4u start\n"));
                QCOMPARE(textos, (std::vector<std::string>{"Aguarde Reboot!", link::texto_programa_gravado,
                                                           "Ativa ModBUS USB?"}));
                QVERIFY(b.botao(nomes_form1::depuracao)->isEnabled());
            } else {
                // Exit 1: the write stops after erase and shows the exit code.
                QCOMPARE(argv, std::string("atxmega128a4u erase\n"));
                QCOMPARE(textos.size(), std::size_t{1});
                QVERIFY2(textos[0].find("código 1") != std::string::npos, textos[0].c_str());
                QVERIFY(!b.botao(nomes_form1::depuracao)->isEnabled());
            }
            // The port-freeing bytes reached the running program before it left for the USB loader.
            plc.s->com([](ControladorVirtual& cv, Micros) {
                // The expected bytes include \x00, so the string is built with an explicit length
                // of 12; built from the literal alone it would stop at the first zero byte.
                QCOMPARE(cv.fluxo(Modo::rodando).substr(0, 12),
                         std::string("\x00\x06\x00\x95\x00\x00\x98\x37\rprg\r", 12));
            });
        }
    }
};

QTEST_MAIN(TesteGravacaoJanela)
#include "test_gravacao_janela.moc"
