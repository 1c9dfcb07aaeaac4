// The mark of a write in progress through the ways a write ends that the write itself never sees:
// the main window closed, Korvel1 killed, avrdude killed, and another Korvel1 on the same folder.
// Against the virtual controller on a pty: no "E" may reach a boot loader that holds part of a
// program, and the next probe sends nothing at all.

#include "ide/editor/qt/nomes_form1.h"
#include "ide/link/marca_gravacao.h"
#include "ide/link/modbus.h"
#include "ide/link/qt/nomes_form11.h"
#include "tests/link_qt/bancada_gravacao.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

#include <csignal>
#include <functional>
#include <string_view>

using namespace korvel;
using namespace korvel::teste;

namespace nomes_form1 = korvel::editor::qt::nomes_form1;
namespace nomes_form11 = korvel::link::qt::nomes_form11;

namespace {

constexpr std::string_view opcao_korvel1 = "--korvel1";

bool marcada(const fs::path& dir) {
    return fs::exists(fs::symlink_status(dir / link::nome_arquivo_marca));
}

std::size_t comandos(Controlador& plc) {
    return plc.s->com([](ControladorVirtual& cv, ferramentas::Micros) { return cv.comandos().size(); });
}

// The download has begun and is well under way.
bool no_meio_do_download(Controlador& plc) {
    return plc.s->com([](ControladorVirtual& cv, ferramentas::Micros) { return desde_m(cv).size() >= 40; });
}

// Korvel1 started again in `dir` asks for a write: its probe is refused with the mark's message before
// it sends a byte, and the controller stays in its boot loader.
void sonda_nao_envia(const fs::path& dir, Controlador& plc, int modelo = 5) {
    const std::size_t antes = comandos(plc);
    Janela j(dir);
    prepara(j, modelo);
    grava(j);
    QTRY_VERIFY_WITH_TIMEOUT(!j.dialogos.textos().empty(), 10000);
    QCOMPARE(j.dialogos.textos().size(), std::size_t{1});
    const std::string texto = j.dialogos.textos()[0];
    QVERIFY2(texto.starts_with(link::texto_gravacao_incompleta), texto.c_str());
    QTRY_VERIFY_WITH_TIMEOUT(!j.partida.form5().isVisible(), 5000);
    QTest::qWait(300);
    QCOMPARE(comandos(plc), antes);
    plc.s->com([](ControladorVirtual& cv, ferramentas::Micros) { QCOMPARE(cv.modo(), Modo::boot); });
}

// Korvel1 in a child process: this program run with "--korvel1 DIR" starts the main window in DIR and
// writes a 600-byte image into model 5 on "ttyVC0", with the user's two clicks, until it is stopped.
int korvel1(int argc, char** argv) {
    QApplication app(argc, argv);
    Janela j{fs::path(argv[2])};
    prepara(j, 5);
    j.partida.conecta_grava().contexto().imagem = imagem_de(600);
    j.partida.conecta_grava().contexto().inicio_bloco = 0x1000;
    j.botao(nomes_form1::conecta_grava)->click();
    QTimer aceita;
    QObject::connect(&aceita, &QTimer::timeout, [&] {
        if (!j.partida.form5().isVisible()) return;
        aceita.stop();
        j.partida.form5().Button1()->click();
    });
    aceita.start(10);
    return app.exec();
}

} // namespace

class TesteMarcaGravacaoJanela : public QObject {
    Q_OBJECT
private slots:
    // "Deseja finalizar o programa?" answered Yes in the middle of a serial download, or while the
    // recovery's avrdude writes (it ends with Korvel1).
    void closingTheMainWindowMidWriteLeavesTheMarkForTheNextWindow() {
        struct Caso {
            const char* nome;
            std::function<void(Janela&, Controlador&)> comeca;
        };
        const Caso casos[] = {
            {"a serial download",
             [](Janela& j, Controlador& plc) {
                 j.partida.conecta_grava().contexto().imagem = imagem_de(600);
                 j.partida.conecta_grava().contexto().inicio_bloco = 0x1000;
                 grava(j);
                 QTRY_VERIFY_WITH_TIMEOUT(no_meio_do_download(plc), 30000);
             }},
            {"the recovery's avrdude",
             [](Janela& j, Controlador& plc) {
                 prepara_firmware(j.pasta, 5);
                 inicia_recuperacao(j, &plc);
                 QTRY_VERIFY_WITH_TIMEOUT(j.partida.recupera_firmware().ferramenta_rodando(), 5000);
             }},
        };
        for (const Caso& c : casos) {
            Dispositivos dev;
            Controlador plc({}, dev.caminho());
            QTemporaryDir pasta;
            const fs::path dir = pasta.path().toStdString();
            AvrdudeSubstituto avrdude("exec sleep 60");
            {
                Janela j(dir);
                prepara(j, 5);
                c.comeca(j, plc);
                if (QTest::currentTestFailed()) return;
                j.dialogos.respostas.push_back(true);
                QVERIFY(j.partida.form1().close());
                QCOMPARE(j.dialogos.textos().back(), std::string("Deseja finalizar o programa?"));
            }
            QVERIFY2(marcada(dir), c.nome);
            sonda_nao_envia(dir, plc);
            if (QTest::currentTestFailed()) return;
        }
    }

    void korvel1StoppedBySignalMidDownloadLeavesTheMarkForTheNextStart() {
        for (const int sinal : {SIGTERM, SIGKILL}) {
            Dispositivos dev;
            Controlador plc({}, dev.caminho());
            QTemporaryDir pasta;
            const fs::path dir = pasta.path().toStdString();
            QProcess filho;
            filho.setProcessChannelMode(QProcess::ForwardedChannels);
            filho.start(QCoreApplication::applicationFilePath(),
                        {QString::fromLatin1(opcao_korvel1.data()), pasta.path()});
            QVERIFY(filho.waitForStarted());
            QVERIFY2(plc.s->espera([](ControladorVirtual& cv) { return desde_m(cv).size() >= 40; },
                                   std::chrono::seconds(60)),
                     qPrintable(QString::number(sinal)));
            ::kill(static_cast<pid_t>(filho.processId()), sinal);
            QVERIFY(filho.waitForFinished(10000));
            QCOMPARE(filho.exitStatus(), QProcess::CrashExit);
            QVERIFY2(marcada(dir), qPrintable(QString::number(sinal)));
            sonda_nao_envia(dir, plc);
            if (QTest::currentTestFailed()) return;
        }
    }

    // A stand-in avrdude that kills itself, in the avrdude write road and in the recovery.
    void avrdudeEndingBySignalLeavesTheMark() {
        struct Caso {
            const char* nome;
            int modelo;
            bool recuperacao;
        };
        for (const Caso& c : {Caso{"the avrdude write", 21, false}, Caso{"the recovery", 5, true}}) {
            Dispositivos dev;
            Configuracao cfg;
            cfg.modelo = c.modelo;
            Controlador plc(cfg, dev.caminho());
            QTemporaryDir pasta;
            const fs::path dir = pasta.path().toStdString();
            prepara_firmware(dir, c.modelo);
            AvrdudeSubstituto avrdude("kill -KILL $$");
            {
                Janela j(dir);
                prepara(j, c.modelo);
                if (c.recuperacao) {
                    recupera(j, &plc);
                } else {
                    grava(j);
                }
                QTRY_VERIFY_WITH_TIMEOUT(!j.dialogos.textos().empty(), 30000);
                const std::string texto = j.dialogos.textos()[0];
                QVERIFY2(texto.starts_with("Falha na gravação pelo avrdude"), texto.c_str());
                QVERIFY2(marcada(dir), c.nome);
                plc.s->com([](ControladorVirtual& cv, ferramentas::Micros) {
                    for (const Comando& k : cv.comandos())
                        QVERIFY(k.modo != Modo::boot || k.bytes != "E");
                });
            }
            sonda_nao_envia(dir, plc, c.modelo);
            if (QTest::currentTestFailed()) return;
        }
    }

    // Two main windows on one folder: the second one's write stalls; the first one's five MODBUS
    // buttons and its probe send nothing; a recovery completed by either lets the other's MODBUS on.
    void twoWindowsOnOneFolderShareTheMark() {
        for (const bool pelo_primeiro : {false, true}) {
            Dispositivos dev;
            Configuracao cfg;
            cfg.falhas.descarta = 60; // a download command's answer
            Controlador plc(cfg, dev.caminho());
            plc.s->com([](ControladorVirtual& cv, ferramentas::Micros) { cv.define_celula(28, 1); });
            QTemporaryDir pasta;
            const fs::path dir = pasta.path().toStdString();
            Janela um(dir), dois(dir);
            prepara(um, 5);
            prepara(dois, 5);
            dois.partida.conecta_grava().contexto().imagem = imagem_de(130);
            dois.partida.conecta_grava().contexto().inicio_bloco = 0x1000;
            grava(dois);
            QTRY_VERIFY_WITH_TIMEOUT(dois.partida.conecta_grava().fim() != link::FimGravacao::nenhum, 30000);
            QCOMPARE(static_cast<int>(dois.partida.conecta_grava().fim()),
                     static_cast<int>(link::FimGravacao::falhou));
            QTRY_VERIFY_WITH_TIMEOUT(!dois.dialogos.textos().empty(), 5000);
            dois.dialogos.registros.clear();
            plc.s->com([](ControladorVirtual& cv, ferramentas::Micros) { cv.configuracao().falhas = {}; });
            QTest::qWait(300);
            const std::size_t antes = comandos(plc);

            auto& f11 = um.partida.form11();
            f11.findChild<QLineEdit*>(nomes_form11::novo_endereco)->setText(QStringLiteral("69"));
            for (const char* nome :
                 {nomes_form11::verifica_status, nomes_form11::ativa, nomes_form11::desativa,
                  nomes_form11::le_endereco, nomes_form11::escreve_endereco})
                f11.findChild<QPushButton*>(nome)->click();
            um.partida.form1().acao(nomes_form1::configura_hardware)->trigger();
            um.partida.form5().Button1()->click();
            QTRY_COMPARE_WITH_TIMEOUT(um.dialogos.textos().size(), std::size_t{6}, 5000);
            for (const std::string& t : um.dialogos.textos())
                QVERIFY2(t.starts_with(link::texto_gravacao_incompleta), t.c_str());
            QTest::qWait(2500); // the MODBUS follow-up reads would have gone out by now
            QCOMPARE(comandos(plc), antes);
            um.dialogos.registros.clear();

            Janela& recupera_ = pelo_primeiro ? um : dois;
            Janela& outra = pelo_primeiro ? dois : um;
            {
                AvrdudeSubstituto avrdude("exit 0");
                prepara_firmware(dir, 5);
                recupera(recupera_);
                QTRY_COMPARE_WITH_TIMEOUT(recupera_.dialogos.textos(),
                                          std::vector<std::string>{link::texto_fim_avrdude}, 5000);
                recupera_.partida.form6().Button1()->click(); // "Sair"
            }
            QVERIFY(!marcada(dir));
            outra.partida.form11().findChild<QPushButton*>(nomes_form11::verifica_status)->click();
            QTRY_COMPARE_WITH_TIMEOUT(outra.partida.modbus().Label1(),
                                      std::string(link::texto_modbus_ativado), 5000);
            QVERIFY(outra.dialogos.textos().empty());
        }
    }
};

int main(int argc, char** argv) {
    if (argc == 3 && argv[1] == opcao_korvel1) return korvel1(argc, argv);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TesteMarcaGravacaoJanela t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "test_marca_gravacao_janela.moc"
