// The MODBUS settings on a fake port and clock: the bytes of each button, the one-shot timers and the
// replies that set the labels.

#include "ide/link/modbus.h"
#include "tests/support/porta_falsa.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace korvel;
using namespace korvel::link;
using korvel::teste::PortaFalsa;
using korvel::teste::RelogioFalso;

namespace {

// Builds the string byte by byte, so a zero value stays inside it: bytes({'W', 'E', 0x1C, 0, 1})
// has five characters where a string literal would stop at the NUL.
std::string bytes(std::initializer_list<int> v) {
    std::string s;
    for (int b : v)
        s.push_back(static_cast<char>(b));
    return s;
}

// A controller that holds cells 28 and 29 and answers "RE" reads 5 ms later, while `ligado`.
struct Bancada {
    RelogioFalso relogio;
    PortaFalsa porta{relogio};
    Enlace enlace{porta, relogio};
    AjusteModbus modbus{enlace};
    // Cleared, the controller still sees every write, which the port records, but changes no cell
    // and sends no reply.
    bool ligado = true;
    int celula28 = 0, celula29 = 1;
    // Index of the first port write the controller has not handled yet; it persists between calls
    // to roda, so each write is answered exactly once.
    std::size_t lidos = 0;
    std::vector<Mensagem> mensagens;

    Bancada() {
        // Routes each delivered byte to the link, so a reply queued with chega_em reaches it only
        // when the fake clock reaches its time.
        porta.ao_receber = [this] { enlace.recebe(); };
    }
    void guarda(const EfeitosModbus& e) {
        mensagens.insert(mensagens.end(), e.mensagens.begin(), e.mensagens.end());
    }
    // Each simulated millisecond runs clock, delivery, link step, controller, then modbus tick, in
    // that order. A reply to a write handled in millisecond t is queued for t + 5.
    void roda(int ms) {
        for (int k = 0; k < ms; ++k) {
            relogio.avanca(1);
            porta.entrega();
            enlace.passo();
            for (; lidos < porta.escritas.size(); ++lidos) {
                const std::string& w = porta.escritas[lidos];
                if (!ligado) continue;
                if (w == bytes({'W', 'E', 0x1C, 0, 1})) celula28 = 1;
                if (w == bytes({'W', 'E', 0x1C, 0, 0})) celula28 = 0;
                // Any five-byte write starting with W, E, 0x1D stores its last byte in cell 29.
                // Reading it as unsigned keeps 255 as 255 instead of -1.
                if (w.size() == 5 && w.substr(0, 3) == bytes({'W', 'E', 0x1D}))
                    celula29 = static_cast<unsigned char>(w[4]);
                // The reply is "?28", the cell's value in decimal, then CR; with cell 28 at 1 it
                // is "?281\r".
                if (w == bytes({'R', 'E', 0x1C})) porta.chega_em(5, "?28" + std::to_string(celula28) + "\r");
                if (w == bytes({'R', 'E', 0x1D})) porta.chega_em(5, "?29" + std::to_string(celula29) + "\r");
            }
            guarda(modbus.tick());
        }
    }
};

TEST(ModbusSettings, EachButtonWritesItsCommandThenACarriageReturn) {
    struct Caso {
        const char* botao;
        std::string comando;
    };
    const std::vector<Caso> casos = {
        {"Button1", bytes({'R', 'E', 0x1C})},       {"Button2", bytes({'W', 'E', 0x1C, 0, 1})},
        {"Button3", bytes({'W', 'E', 0x1C, 0, 0})}, {"Button4", bytes({'R', 'E', 0x1D})},
        {"Button5", bytes({'W', 'E', 0x1D, 0, 0})},
    };
    for (const Caso& c : casos) {
        Bancada b;
        // With the controller silent, the port holds only the writes made by the click itself.
        b.ligado = false;
        // Junk is put in the link's buffer first so the test can show that the click empties it
        // before writing.
        b.enlace.acrescenta("lixo");
        const std::string botao = c.botao;
        if (botao == "Button1") b.guarda(b.modbus.Button1Click());
        if (botao == "Button2") b.guarda(b.modbus.Button2Click());
        if (botao == "Button3") b.guarda(b.modbus.Button3Click());
        if (botao == "Button4") b.guarda(b.modbus.Button4Click());
        if (botao == "Button5") b.guarda(b.modbus.Button5Click("0"));
        // The command and its CR are two separate writes, and nothing else is written.
        EXPECT_EQ(b.porta.escritas, (std::vector<std::string>{c.comando, "\r"})) << c.botao;
        EXPECT_TRUE(b.enlace.buffer_serial().empty()) << c.botao << ": the buffer is emptied first";
        EXPECT_TRUE(b.porta.aberta());
        EXPECT_TRUE(b.mensagens.empty());
    }
}

TEST(ModbusSettings, SwitchingOnShowsTheStateTwoSecondsLaterAndClosesAtFive) {
    Bancada b;
    b.guarda(b.modbus.Button2Click());
    EXPECT_EQ(b.modbus.Label1(), "?");
    // Time since the click adds up as (timer1 − 1) + 1 + 50 + (timer3 − 51) = timer1 + timer3 − 1,
    // so the port closes in the final roda(1) at exactly timer1 + timer3.
    b.roda(timer1_modbus_ms - 1);
    EXPECT_EQ(b.modbus.Label1(), "?");
    b.roda(1);
    EXPECT_EQ(b.modbus.Label1(), "") << "the repeated status request empties it";
    b.roda(50);
    EXPECT_EQ(b.modbus.Label1(), texto_modbus_ativado);
    EXPECT_TRUE(b.porta.aberta());
    b.roda(timer3_modbus_ms - 51);
    EXPECT_TRUE(b.porta.aberta());
    b.roda(1);
    EXPECT_FALSE(b.porta.aberta()) << "closed 5 s after the switch";
    EXPECT_FALSE(b.modbus.ocupado());
    EXPECT_EQ(b.modbus.Label1(), texto_modbus_ativado);

    // The port was closed by then, so this click must reopen it before the state can read as
    // switched off.
    b.guarda(b.modbus.Button3Click());
    b.roda(timer1_modbus_ms + 100);
    EXPECT_EQ(b.modbus.Label1(), texto_modbus_desativado);
}

TEST(ModbusSettings, AControllerThatIsOffIsReportedAfterThreeSeconds) {
    Bancada b;
    b.ligado = false;
    b.guarda(b.modbus.Button1Click());
    EXPECT_EQ(b.modbus.Label1(), "");
    b.roda(timer3_modbus_ms - 1);
    EXPECT_EQ(b.modbus.Label1(), "");
    b.roda(1);
    // Only after a full timer3 with no reply is the controller reported missing, and the port is
    // closed.
    EXPECT_EQ(b.modbus.Label1(), texto_modbus_sem_controlador);
    EXPECT_FALSE(b.porta.aberta());
}

TEST(ModbusSettings, AddressIsCheckedBeforeAnythingIsSent) {
    struct Caso {
        const char* texto;
        bool aceito;
        int byte;
    };
    // Values 0 to 255 become the last byte of the frame. Out of range, non-numeric, empty and
    // negative text are refused before the port is opened.
    for (const Caso& c :
         {Caso{"0", true, 0}, Caso{"255", true, 255}, Caso{"17", true, 17}, Caso{"300", false, 0},
          Caso{"abc", false, 0}, Caso{"", false, 0}, Caso{"-1", false, 0}}) {
        Bancada b;
        b.guarda(b.modbus.Button5Click(c.texto));
        if (c.aceito) {
            EXPECT_EQ(b.porta.escritas.front(), bytes({'W', 'E', 0x1D, 0, c.byte})) << c.texto;
            EXPECT_EQ(b.modbus.Label2(), "?");
            // The extra 50 ms covers the 5 ms reply delay after timer2 fires.
            b.roda(timer2_modbus_ms + 50);
            EXPECT_EQ(b.modbus.Label2(), std::to_string(c.byte)) << c.texto << ": read back, digits only";
            b.roda(espera_endereco_ms);
            EXPECT_FALSE(b.porta.aberta());
        } else {
            EXPECT_TRUE(b.porta.escritas.empty()) << c.texto;
            EXPECT_EQ(b.porta.aberturas, 0) << c.texto;
            ASSERT_EQ(b.mensagens.size(), 1u) << c.texto;
            EXPECT_EQ(b.mensagens[0].texto, texto_endereco_invalido);
            EXPECT_FALSE(b.modbus.ocupado());
        }
    }
}

TEST(ModbusSettings, ReadingTheAddressClosesThePortASecondLater) {
    Bancada b;
    b.celula29 = 247;
    b.guarda(b.modbus.Button4Click());
    EXPECT_EQ(b.modbus.Label2(), "");
    b.roda(50);
    EXPECT_EQ(b.modbus.Label2(), "247");
    b.roda(espera_endereco_ms);
    EXPECT_FALSE(b.porta.aberta());
}

TEST(ModbusSettings, ButtonsAreRefusedWhileThePortIsInUse) {
    Bancada b;
    // The port is taken for debugging before either click, so both clicks are refused, each with
    // one message, and nothing is opened or written.
    ASSERT_FALSE(b.enlace.dono_porta().toma(UsoPorta::depuracao));
    b.guarda(b.modbus.Button1Click());
    b.guarda(b.modbus.Button5Click("1"));
    EXPECT_EQ(b.mensagens.size(), 2u);
    EXPECT_TRUE(b.porta.escritas.empty());
    EXPECT_EQ(b.porta.aberturas, 0);
}

TEST(ModbusSettings, APortLostMidExchangeIsClosedAndTheNextButtonOpensItAfresh) {
    Bancada b;
    b.guarda(b.modbus.Button2Click()); // "Ativa": the state is read again 2 s later
    b.roda(100);
    b.porta.perdida = true;
    // After the loss, every later exchange fails, yet only one message results and the MODBUS
    // query mode is left off.
    b.roda(timer1_modbus_ms + timer3_modbus_ms);
    ASSERT_EQ(b.mensagens.size(), 1u);
    EXPECT_FALSE(b.porta.aberta()) << "a dead port left open";
    EXPECT_FALSE(b.modbus.ocupado());
    EXPECT_FALSE(b.enlace.modos.consulta_modbus);
    // Plugged in again: the next button opens the port anew and reads the state.
    b.porta.perdida = false;
    // Counting opens from here proves the next click opens the port once more instead of reusing
    // the dead handle.
    const int aberturas = b.porta.aberturas;
    b.guarda(b.modbus.Button1Click());
    b.roda(100);
    EXPECT_EQ(b.porta.aberturas, aberturas + 1);
    EXPECT_EQ(b.modbus.Label1(), texto_modbus_ativado);
    EXPECT_EQ(b.mensagens.size(), 1u);
}

TEST(ModbusSettings, AFailedOpenIsReportedOnce) {
    Bancada b;
    b.porta.falha_abertura = true;
    b.guarda(b.modbus.Button1Click());
    // Four seconds of ticks after the failed open add no second message.
    b.roda(4000);
    EXPECT_EQ(b.mensagens.size(), 1u);
    EXPECT_FALSE(b.modbus.ocupado());
    EXPECT_FALSE(b.enlace.modos.consulta_modbus);
}

TEST(ModbusFrame, BroadcastFramesCarryTheirCrc) {
    // The two frames differ only in their sixth byte, and that one change alters both trailing CRC
    // bytes.
    EXPECT_EQ(quadro_modbus(false), bytes({0x00, 0x06, 0x00, 0x95, 0x00, 0x00, 0x98, 0x37}));
    EXPECT_EQ(quadro_modbus(true), bytes({0x00, 0x06, 0x00, 0x95, 0x00, 0x01, 0x59, 0xF7}));
    EXPECT_EQ(crc_modbus("123456789"), 0x4B37); // the CRC's check value
}

} // namespace
