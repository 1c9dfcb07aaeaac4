// The Qt SerialPort transport on a real pseudo-terminal.

#include "ide/link/qt/porta_qt.h"
#include "tests/support/pasta_temporaria.h"
#include "tests/support/pty.h"

#include "ide/link/enlace.h"

#include <QtTest>

#include <thread>

using namespace korvel;
using namespace korvel::link;
using korvel::link::qt::PortaSerialQt;

class TestPortaQt : public QObject {
    Q_OBJECT
private slots:
    void awkwardBytesRoundTripUntouched() {
        teste::PastaTemporaria pasta;
        teste::Pty pty(pasta.caminho(), "ttyV0");
        PortaSerialQt porta(pasta.caminho());
        porta.define_nome("ttyV0");
        std::string recebido;
        porta.ao_receber = [&] { recebido += porta.le(); };
        porta.abre();
        QVERIFY(porta.aberta());
        porta.abre(); // opening an open port changes nothing

        const std::string bytes{'\0', '\r', '\x11', '\x13', '\xff', '\n', 'A'};
        porta.escreve(bytes);
        QCOMPARE(pty.recebe(bytes.size()), bytes);
        pty.envia(bytes);
        QTRY_COMPARE_WITH_TIMEOUT(recebido.size(), bytes.size(), 2000);
        QCOMPARE(recebido, bytes);
    }

    void aWriteAfterThePeerClosedRaisesTheLostPortError() {
        teste::PastaTemporaria pasta;
        teste::Pty pty(pasta.caminho(), "ttyV0");
        PortaSerialQt porta(pasta.caminho());
        porta.define_nome("ttyV0");
        porta.abre();
        porta.escreve("prg\r");
        QCOMPARE(pty.recebe(4), std::string("prg\r"));
        pty.fecha();
        bool lancou = false;
        // Qt may take the first bytes into its buffer; the check on their leaving must fail soon.
        for (int k = 0; k < 3 && !lancou; ++k) {
            try {
                porta.escreve("Z");
            } catch (const ErroPorta& e) {
                lancou = true;
                QCOMPARE(e.tipo(), ErroPorta::Tipo::perdida);
                QCOMPARE(std::string(e.what()), std::string(texto_porta_desconectada));
            }
        }
        QVERIFY(lancou);
        QVERIFY_THROWS_EXCEPTION(ErroPorta, porta.escreve("Z"));
        porta.fecha();
        QVERIFY(!porta.aberta());
    }

    void aClosedOrMissingPortRefuses() {
        teste::PastaTemporaria pasta;
        PortaSerialQt porta(pasta.caminho());
        porta.define_nome("ttyV9");
        QVERIFY_THROWS_EXCEPTION(ErroPorta, porta.escreve("Z"));
        try {
            porta.abre();
            QFAIL("opened a missing port");
        } catch (const ErroPorta& e) {
            QCOMPARE(e.tipo(), ErroPorta::Tipo::nao_abriu);
            // The port, and the system's reason in the user's words.
            QCOMPARE(std::string(e.what()), "Não foi possível abrir a porta de comunicação " +
                                                (pasta / "ttyV9").string() +
                                                ".\nDispositivo não encontrado.");
        }
        QVERIFY(!porta.aberta());
        // A name that is not a bare device name never reaches the open.
        porta.define_nome("../ttyV0");
        QVERIFY_THROWS_EXCEPTION(ErroPorta, porta.abre());
    }

    // A port another program holds is busy, and the message says so.
    void aPortInUseSaysItIsBusy() {
        teste::PastaTemporaria pasta;
        teste::Pty pty(pasta.caminho(), "ttyV0");
        PortaSerialQt dono(pasta.caminho());
        dono.define_nome("ttyV0");
        dono.abre();
        PortaSerialQt outra(pasta.caminho());
        outra.define_nome("ttyV0");
        try {
            outra.abre();
            QFAIL("opened a port in use");
        } catch (const ErroPorta& e) {
            QCOMPARE(std::string(e.what()), "Não foi possível abrir a porta de comunicação " +
                                                (pasta / "ttyV0").string() +
                                                ".\nO dispositivo ou recurso está ocupado.");
        }
        QVERIFY(dono.aberta());
    }

    // The controller reads the last byte of a write ("E", avrdude's "V") after the close: the port
    // must still be 19200 8N1 then, not back to what it was before it opened.
    void theLastBytesLeaveAtTheLinesSettingsAfterTheClose() {
        teste::PastaTemporaria pasta;
        teste::Pty pty(pasta.caminho(), "ttyV0");
        PortaSerialQt porta(pasta.caminho());
        porta.define_nome("ttyV0");
        for (int vez = 0; vez < 2; ++vez) { // also on a port that was opened and closed before
            porta.abre();
            porta.escreve("V");
            porta.escreve("E");
            porta.fecha();
            QCOMPARE(pty.recebe(2), std::string("VE"));
            const termios t = pty.configuracao();
            QCOMPARE(cfgetospeed(&t), speed_t(B19200));
            QCOMPARE(cfgetispeed(&t), speed_t(B19200));
            QCOMPARE(t.c_cflag & CSIZE, tcflag_t(CS8));
            QCOMPARE(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), tcflag_t(0));
            QCOMPARE(t.c_iflag & (IXON | IXOFF), tcflag_t(0));
        }
    }

    // A device with no baud limit floods the line while debugging is on: the receive buffer keeps
    // its newest bytes only, and the reply after the flood still arrives whole.
    void aFloodOnThePortKeepsTheReceiveBufferWithinItsLimit() {
        teste::PastaTemporaria pasta;
        teste::Pty pty(pasta.caminho(), "ttyV0");
        PortaSerialQt porta(pasta.caminho());
        porta.define_nome("ttyV0");
        RelogioSistema relogio;
        Enlace enlace(porta, relogio);
        std::vector<std::string> respostas;
        enlace.ramos.depuracao = [&](const std::string& r) { respostas.push_back(r); };
        enlace.modos.depuracao_ativa = true;
        std::size_t maior = 0;
        porta.ao_receber = [&] {
            enlace.recebe();
            maior = std::max(maior, enlace.buffer_serial().size());
        };
        porta.abre();
        std::thread fonte([&pty] {
            const std::string pedaco(64 * 1024, 'x');
            for (int k = 0; k < 80; ++k) // 5 MB
                pty.envia(pedaco);
            pty.envia("M12=5\r");
        });
        QTRY_VERIFY_WITH_TIMEOUT(!respostas.empty(), 60000);
        fonte.join();
        QVERIFY2(maior <= limite_buffer_serial, std::to_string(maior).c_str());
        QVERIFY(respostas.back().size() >= 6);
        QCOMPARE(respostas.back().substr(respostas.back().size() - 6), std::string("M12=5\r"));
    }

    void purgeDropsWhatWaits() {
        teste::PastaTemporaria pasta;
        teste::Pty pty(pasta.caminho(), "ttyV0");
        PortaSerialQt porta(pasta.caminho());
        porta.define_nome("ttyV0");
        porta.abre();
        pty.envia("lixo");
        QTest::qWait(50);
        porta.purga();
        QCOMPARE(porta.le(), std::string());
    }
};

QTEST_GUILESS_MAIN(TestPortaQt)
#include "test_porta_qt.moc"
