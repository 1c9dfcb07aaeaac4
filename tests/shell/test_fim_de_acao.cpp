// A box that ends or interrupts an action comes long after the event that started it (a tool's end,
// a reply, a timer), when any window or none may be the active one: it stands over the window the
// action started from and gives that window the keyboard back.

#include "ide/compiler/ferramentas.h"
#include "ide/editor/qt/dialogos_qt.h"
#include "ide/editor/qt/nomes_form1.h"
#include "ide/link/conecta_grava.h"
#include "ide/link/sonda.h"
#include "ide/modelos/modelos.h"
#include "ide/shell/partida.h"
#include "tests/shell/usuario.h"
#include "tools/controlador_virtual/servidor_pty.h"

#include <QAction>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <memory>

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
    std::unique_ptr<Partida> partida;

    explicit Ambiente(Configuracao c) {
        qputenv("KORVEL_DISPOSITIVOS", dispositivos.path().toUtf8());
        const fs::path dev = dispositivos.path().toStdString();
        controlador =
            std::make_unique<ServidorPty>(std::make_unique<ControladorVirtual>(c),
                                          OpcoesServidor{dev / "ttyVC0", dev / "registro.txt", false});
        std::string erro;
        if (!controlador->abre(erro)) qFatal("%s", erro.c_str());
        controlador->inicia();
        partida = std::make_unique<Partida>(dialogos, pasta.path().toStdString(), shell::PassosPartida{}, 1);
        dialogos.define_pai(&partida->form1());
        partida->inicia();
        for (int i = 0; i < Partida::ticks_para_montar; ++i)
            partida->Timer7Timer();
        partida->ligacao_serial().porta().define_nome("ttyVC0");
        partida->estado().programa.tipo_controlador = c.modelo;
    }
};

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
};

QTEST_MAIN(TesteFimDeAcao)
#include "test_fim_de_acao.moc"
