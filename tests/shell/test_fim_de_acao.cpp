// A box that ends or interrupts an action comes long after the event that started it (a tool's end,
// a reply, a timer), when any window or none may be the active one: it stands over the window the
// action started from and gives that window the keyboard back.

#include "ide/compiler/driver.h"
#include "ide/compiler/ferramentas.h"
#include "ide/compiler/qt/compilacao_qt.h"
#include "ide/editor/qt/dialogos_qt.h"
#include "ide/editor/qt/nomes_form1.h"
#include "ide/link/conecta_grava.h"
#include "ide/link/depurador.h"
#include "ide/link/marca_gravacao.h"
#include "ide/link/porta_serial.h"
#include "ide/link/qt/nomes_form11.h"
#include "ide/link/sonda.h"
#include "ide/modelos/modelos.h"
#include "ide/shell/partida.h"
#include "ide/shell/ponte_partida.h"
#include "tests/shell/usuario.h"
#include "tools/controlador_virtual/servidor_pty.h"

#include <QAction>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include <sys/stat.h>

using namespace korvel;
using namespace korvel::ferramentas;
using korvel::editor::qt::DialogosQt;
using korvel::shell::Partida;
using korvel::teste::Usuario;
namespace fs = std::filesystem;
namespace nomes_form1 = korvel::editor::qt::nomes_form1;

namespace {

// The virtual controller on a pty in a device folder of its own, made before the windows read where
// ports live; the environment started beside it, its grid built.
struct Ambiente {
    QTemporaryDir dispositivos;
    std::unique_ptr<ServidorPty> controlador;
    QTemporaryDir pasta;
    DialogosQt dialogos;
    std::unique_ptr<shell::PontePartida> ponte;
    std::unique_ptr<Partida> partida;

    // `opcoes_ponte`: the bridge offered as Korvel1 offers it, in that folder.
    explicit Ambiente(Configuracao c, std::optional<ponte::OpcoesServidor> opcoes_ponte = std::nullopt) {
        shell::PassosPartida passos;
        if (opcoes_ponte) {
            ponte = std::make_unique<shell::PontePartida>(dialogos, *opcoes_ponte);
            ponte->liga(passos);
        }
        qputenv("KORVEL_DISPOSITIVOS", dispositivos.path().toUtf8());
        const fs::path dev = dispositivos.path().toStdString();
        controlador =
            std::make_unique<ServidorPty>(std::make_unique<ControladorVirtual>(c),
                                          OpcoesServidor{dev / "ttyVC0", dev / "registro.txt", false});
        std::string erro;
        if (!controlador->abre(erro)) qFatal("%s", erro.c_str());
        controlador->inicia();
        partida = std::make_unique<Partida>(dialogos, pasta.path().toStdString(), std::move(passos), 1);
        dialogos.define_pai(&partida->form1());
        partida->inicia();
        for (int i = 0; i < Partida::ticks_para_montar; ++i)
            partida->Timer7Timer();
        partida->ligacao_serial().porta().define_nome("ttyVC0");
        partida->estado().programa.tipo_controlador = c.modelo;
    }
};

// A program whose compile and write have something to do.
void desenha_programa(editor::LadderProgram& p) {
    p.celula(1, 1).tipo = editor::TTipoElemento::NA;
    p.celula(1, 1).operando = "I1";
    for (int c = 2; c <= 6; ++c)
        p.celula(c, 1).tipo = editor::TTipoElemento::H;
    p.celula(7, 1).tipo = editor::TTipoElemento::B;
    p.celula(7, 1).operando = "Q1";
}

// Stands in for a tool that takes a while.
fs::path ferramenta_lenta(const QTemporaryDir& pasta) {
    const fs::path f = fs::path(pasta.path().toStdString()) / "lenta";
    std::ofstream(f) << "#!/bin/sh\nsleep 0.5\n";
    ::chmod(f.c_str(), 0755);
    return f;
}

} // namespace

class TesteFimDeAcao : public QObject {
    Q_OBJECT
private slots:
    // "Recupera Firmware" to its end: the write's end comes from the tool after the status window has
    // come and gone, the wrong model's from the boot loader's reply.
    void theRecoveryEndsInABoxOverItsWizard_data() {
        QTest::addColumn<QString>("codigo");  // the boot loader's model code; empty: the model's own
        QTest::addColumn<QString>("avrdude"); // the program that writes
        QTest::addColumn<QString>("inicio");  // how the box begins
        QTest::newRow("gravado") << QString() << QStringLiteral("true")
                                 << QString::fromUtf8(link::texto_fim_avrdude);
        QTest::newRow("avrdude falhou")
            << QString() << QStringLiteral("false") << QStringLiteral("Falha na gravação pelo avrdude");
        QTest::newRow("outro modelo")
            << QStringLiteral("07") << QString()
            << QString::fromUtf8(link::texto_modelo_incompativel).section(u'\r', 0, 0);
    }
    void theRecoveryEndsInABoxOverItsWizard() {
        QFETCH(QString, codigo);
        QFETCH(QString, avrdude);
        QFETCH(QString, inicio);
        Configuracao c;
        c.modelo = 5;
        c.codigo = codigo.toStdString();
        c.ligado = false;
        Ambiente a(c);
        Partida& p = *a.partida;
        const fs::path firmware =
            compiler::pasta_firmware_de(a.pasta.path().toStdString(), modelos::modelo(5)->pasta_firmware);
        fs::create_directories(firmware);
        std::ofstream(firmware / "PLC_download.hex") << ":00000001FF\n";
        p.recupera_firmware().contexto().programas.avrdude = avrdude.toStdString();
        QVERIFY(QTest::qWaitForWindowActive(&p.form1()));

        p.form1().acao(nomes_form1::recupera_firmware)->trigger();
        auto& w = p.form6();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        for (int k = 0; k < 3; ++k) // ... "Conectar"
            w.Button1()->click();
        a.controlador->com([](ControladorVirtual& cv, Micros agora) { cv.liga(agora); });
        Usuario usuario;
        if (codigo.isEmpty()) {
            QTRY_COMPARE_WITH_TIMEOUT(w.Button1()->text(), QStringLiteral("Atualiza Firmware"), 5000);
            w.Button1()->click();
        }
        QTRY_COMPARE_WITH_TIMEOUT(usuario.textos_caixas.size(), 1, 20000);
        QVERIFY2(usuario.textos_caixas[0].startsWith(inicio), qPrintable(usuario.textos_caixas[0]));
        QCOMPARE(usuario.donos_caixas[0].data(), &w);
        QTRY_COMPARE(QApplication::activeWindow(), &w);
        QCOMPARE(w.Button1()->text(), QStringLiteral("Sair"));
        w.Button1()->click();
    }

    // The user has gone on to another window when an action ends: a compile whose tools left no
    // image, a write whose download stalled, debugging whose port went away (all of the main window,
    // the user in the menu designer), the MODBUS window's switch whose read-back finds no port (the
    // user back in the main window).
    void anActionEndsOverItsWindowWhileTheUserWorksElsewhere_data() {
        QTest::addColumn<QString>("acao");
        QTest::addColumn<QString>("texto"); // what the box says; empty: the system's reason, any
        QTest::newRow("compilação") << QStringLiteral("compila")
                                    << QString::fromUtf8(compiler::texto_sem_espaco).section(u'\r', 0, 0);
        QTest::newRow("gravação") << QStringLiteral("grava")
                                  << QString::fromUtf8(link::texto_gravacao_incompleta).section(u'\r', 0, 0);
        QTest::newRow("depuração") << QStringLiteral("depura")
                                   << QString::fromUtf8(link::texto_porta_desconectada.data(),
                                                        link::texto_porta_desconectada.size());
        QTest::newRow("MODBUS") << QStringLiteral("modbus") << QString();
    }
    void anActionEndsOverItsWindowWhileTheUserWorksElsewhere() {
        QFETCH(QString, acao);
        QFETCH(QString, texto);
        Configuracao c;
        c.modelo = 5;
        if (acao == "grava") c.falhas.descarta = 60; // a download command's answer
        if (acao == "depura") c.falhas.desconecta_apos = 5;
        if (acao == "modbus") c.falhas.desconecta_apos = 1;
        Ambiente a(c);
        Partida& p = *a.partida;
        QVERIFY(QTest::qWaitForWindowActive(&p.form1()));
        desenha_programa(p.estado().programa);
        Usuario usuario;
        QWidget* janela = &p.form1();
        QWidget* outra = &p.form7();
        if (acao == "compila") {
            p.estado().programa.tipo_controlador = 1;
            fs::create_directories(compiler::pasta_firmware_de(a.pasta.path().toStdString(),
                                                               modelos::modelo(1)->pasta_firmware));
            p.compilacao().programas.make = ferramenta_lenta(a.pasta).string();
            p.form1().botao(QLatin1String(nomes_form1::compila))->click();
        } else if (acao == "grava") {
            auto im = std::make_shared<compilado::ImagemHex>();
            for (int k = 1; k <= 130; ++k)
                im->imagem_download[k] = static_cast<std::uint8_t>(k);
            im->total_download = 130;
            p.conecta_grava().contexto().imagem = im;
            p.conecta_grava().contexto().inicio_bloco = 0x1000;
            p.estado().modelo_compilado = 5;
            QAbstractButton* grava = p.form1().botao(QLatin1String(nomes_form1::conecta_grava));
            grava->setEnabled(true);
            grava->click();
            QTRY_VERIFY_WITH_TIMEOUT(p.form5().isVisible(), 5000);
            p.form5().Button1()->click();
            QTRY_VERIFY_WITH_TIMEOUT(p.conecta_grava().download().gravando_serial, 30000);
        } else if (acao == "depura") {
            compilado::TListaConsultas l;
            l[1] = "VI\r";
            p.depurador().define_lista(l);
            QAbstractButton* depura = p.form1().botao(QLatin1String(nomes_form1::depuracao));
            depura->setEnabled(true);
            depura->click();
            QVERIFY(p.depurador().ativo());
        } else {
            janela = &p.form11();
            outra = &p.form1();
            p.form11().mostra_na_frente();
            QVERIFY(QTest::qWaitForWindowActive(janela));
            p.form11().findChild<QPushButton*>(QLatin1String(link::qt::nomes_form11::ativa))->click();
        }
        outra->show();
        outra->raise();
        outra->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(outra));
        QTRY_COMPARE_WITH_TIMEOUT(usuario.textos_caixas.size(), 1, 30000);
        QVERIFY2(usuario.textos_caixas[0].contains(texto), qPrintable(usuario.textos_caixas[0]));
        QCOMPARE(usuario.donos_caixas[0].data(), janela);
        QTRY_COMPARE(QApplication::activeWindow(), janela);
    }

    // "Simul" with the bridge's folder unusable: the word about it comes as the memory monitor opens in
    // front, and stands over the main window, whose button started the simulation.
    void theBridgesWordAtSimulStandsOverTheMainWindow() {
        QTemporaryDir pasta_ponte;
        ponte::OpcoesServidor opcoes;
        opcoes.pasta = pasta_ponte.filePath(QStringLiteral("arquivo")).toStdString();
        std::ofstream(opcoes.pasta) << "não é pasta\n";
        Ambiente a(Configuracao{}, opcoes);
        Partida& p = *a.partida;
        QVERIFY(QTest::qWaitForWindowActive(&p.form1()));
        Usuario usuario;
        QAbstractButton* simul = p.form1().botao(QLatin1String(nomes_form1::simul));
        simul->setEnabled(true);
        simul->click();
        QTRY_COMPARE(usuario.textos_caixas.size(), 1);
        QVERIFY(p.form4().isVisible());
        QCOMPARE(usuario.donos_caixas[0].data(), &p.form1());
        QTRY_COMPARE(QApplication::activeWindow(), &p.form1());
        simul->click();
    }
};

QTEST_MAIN(TesteFimDeAcao)
#include "test_fim_de_acao.moc"
