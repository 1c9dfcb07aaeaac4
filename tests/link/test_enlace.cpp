// The receive buffer and the reply parser on a fake port and a fake clock.

#include "ide/link/enlace.h"
#include "tests/support/porta_falsa.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace korvel;
using namespace korvel::link;
using korvel::teste::PortaFalsa;
using korvel::teste::RelogioFalso;

namespace {

// Records every branch the parser reaches.
struct Bancada {
    RelogioFalso relogio;
    PortaFalsa porta{relogio};
    Enlace enlace;
    int modelo = 5;
    std::vector<std::string> depuracao;
    std::vector<std::string> sonda;
    int passos_download = 0;
    std::vector<bool> modbus_estado;
    std::vector<std::string> modbus_endereco;

    explicit Bancada(std::size_t limite = limite_buffer_serial) : enlace(porta, relogio, limite) {
        porta.ao_receber = [this] { enlace.recebe(); };
        enlace.modelo_atual = [this] { return modelo; };
        enlace.ramos.depuracao = [this](const std::string& r) { depuracao.push_back(r); };
        enlace.ramos.sonda = [this](const std::string& r) { sonda.push_back(r); };
        enlace.ramos.passo_download = [this] { ++passos_download; };
        enlace.ramos.modbus_estado = [this](bool a) { modbus_estado.push_back(a); };
        enlace.ramos.modbus_endereco = [this](const std::string& e) { modbus_endereco.push_back(e); };
    }
    // Lets `ms` pass, one millisecond at a time, running the settle timer when due.
    void espera(int ms) {
        for (int k = 0; k < ms; ++k) {
            relogio.avanca(1);
            porta.entrega();
            enlace.passo();
        }
    }
};

TEST(ReplyParser, ALoneCarriageReturnActsOnNothingUntilMoreArrives) {
    Bancada b;
    b.enlace.modos.depuracao_ativa = true;
    b.enlace.modos.gravando_serial = true;
    b.enlace.modos.aguarda_ack_boot = true;
    b.enlace.modos.consulta_modbus = true;
    b.porta.chega("\r");
    b.espera(100);
    EXPECT_TRUE(b.depuracao.empty());
    EXPECT_EQ(b.passos_download, 0);
    EXPECT_FALSE(b.enlace.boot_respondeu);
    EXPECT_EQ(b.enlace.buffer_serial(), "\r");

    // Once the buffer holds two bytes, that first CR counts.
    b.enlace.modos.depuracao_ativa = false;
    b.porta.chega("x");
    b.espera(100);
    EXPECT_EQ(b.passos_download, 1);
    EXPECT_TRUE(b.enlace.boot_respondeu);
}

TEST(ReplyParser, ModbusCellRepliesSetTheWindowsCaptions) {
    struct Caso {
        const char* texto;
        std::vector<bool> estado;
        std::vector<std::string> endereco;
    };
    const std::vector<Caso> casos = {
        {"?281\r", {true}, {}},    {"?280\r", {false}, {}}, {"?282\r", {}, {}},
        {"?29247\r", {}, {"247"}}, {"?295\r", {}, {"5"}}, // a short address: the digits only, never the CR
        {"?2912\r", {}, {"12"}},   {"M281\r", {}, {}},    // a debug reply for M28 is no MODBUS reply
        {"R28\r", {}, {}},         {"?28", {}, {}},       // no CR yet
    };
    for (const Caso& c : casos) {
        Bancada b;
        b.enlace.modos.consulta_modbus = true;
        b.porta.chega(c.texto);
        b.espera(50);
        EXPECT_EQ(b.modbus_estado, c.estado) << c.texto;
        EXPECT_EQ(b.modbus_endereco, c.endereco) << c.texto;
    }
}

// A long burst of CRs behind a cell reply: every CR reads the same first reply, so the reply is read
// once per parser run, not once per CR (which copied the digit run once per CR).
TEST(ReplyParser, ALongBurstReadsTheModbusReplyOncePerRun) {
    struct Caso {
        std::string rajada;
        std::vector<bool> estado;
        std::size_t endereco; // length of the address digits, 0 for no address reply
    };
    const std::string digitos(32 * 1024, '7');
    const std::vector<Caso> casos = {
        {"?29" + digitos + std::string(32 * 1024, '\r'), {}, digitos.size()},
        {"?281\r" + std::string(64 * 1024, '\r'), {true}, 0},
        {"?280\r" + std::string(32 * 1024, 'x') + std::string(32 * 1024, '\r'), {false}, 0},
    };
    for (const Caso& c : casos) {
        Bancada b;
        b.enlace.modos.consulta_modbus = true;
        b.porta.chega(c.rajada);
        b.espera(50);
        // The first reply in the burst decides.
        EXPECT_EQ(b.modbus_estado, c.estado) << c.rajada.substr(0, 5);
        std::size_t lidos = 0;
        for (const std::string& e : b.modbus_endereco) {
            EXPECT_EQ(e, digitos);
            lidos += e.size();
        }
        EXPECT_EQ(b.modbus_endereco.size(), c.endereco ? 1u : 0u);
        EXPECT_EQ(lidos, c.endereco);
    }
}

TEST(ReplyParser, ModbusRepliesCountOnlyWhileTheWindowAsked) {
    Bancada b;
    b.enlace.modos.depuracao_ativa = true;
    b.porta.chega("?281\r");
    b.espera(50);
    EXPECT_TRUE(b.modbus_estado.empty());
    EXPECT_EQ(b.depuracao, std::vector<std::string>{"?281\r"});
}

TEST(ReplyParser, ModelCodeIsTheFirstTwoCharactersOfWhatArrivedSinceTheLastRun) {
    struct Caso {
        std::vector<std::string> rajadas; // each arrives 5 ms after the previous, inside one settle period
        int codigo;
    };
    const std::vector<Caso> casos = {
        {{"05"}, 5},       {{"0", "5"}, 5}, {{"67"}, 67},        {{"69"}, 69}, {{"70"}, 70},
        {{"68"}, 0},       {{"71"}, 0},     {{"00"}, 0},         {{"7"}, 0},   {{"ab05"}, 0},
        {{"\r", "05"}, 0}, {{"33\r"}, 33},  {{"3", "3xyz"}, 33},
    };
    for (const Caso& c : casos) {
        Bancada b;
        b.enlace.modos.testando_controlador = true;
        for (const std::string& r : c.rajadas) {
            b.porta.chega(r);
            b.espera(5);
        }
        EXPECT_TRUE(b.sonda.empty()) << "decoded before the settle period";
        b.espera(periodo_assentamento_ms);
        ASSERT_EQ(b.sonda.size(), 1u) << c.rajadas.front();
        EXPECT_EQ(b.enlace.modelo_respondido, c.codigo) << c.rajadas.front();
        EXPECT_TRUE(b.enlace.buffer_serial().empty());
    }
}

TEST(ReplyParser, ACodeSplitAcrossTwoSettledBurstsIsNoCode) {
    Bancada b;
    b.enlace.modos.testando_controlador = true;
    b.porta.chega("0");
    b.espera(40);
    EXPECT_EQ(b.enlace.modelo_respondido, 0);
    b.porta.chega("5");
    b.espera(40);
    EXPECT_EQ(b.enlace.modelo_respondido, 0);
    EXPECT_EQ(b.sonda, (std::vector<std::string>{"0", "5"}));
}

TEST(ReplyParser, ACodeBehindTheAcknowledgementLineIsFoundWhenTheLineSettledFirst) {
    Bancada b;
    b.enlace.modos.testando_controlador = true;
    b.porta.chega("YS033\r"); // answer to "Z"
    b.espera(50);
    EXPECT_EQ(b.enlace.modelo_respondido, 0);
    b.porta.chega("33"); // answer to "V"
    b.espera(50);
    EXPECT_EQ(b.enlace.modelo_respondido, 33);

    Bancada junto; // both in one burst: the code is not at the start
    junto.enlace.modos.testando_controlador = true;
    junto.porta.chega("YS033\r33");
    junto.espera(50);
    EXPECT_EQ(junto.enlace.modelo_respondido, 0);
}

TEST(ReplyParser, BootLoaderAcknowledgement) {
    struct Caso {
        int modelo;
        const char* texto;
        bool reconhece;
    };
    const std::vector<Caso> casos = {
        {33, "YS033\r", true}, {33, "xxYS033\r", true}, {33, "AB033\r", false},
        {33, "YS\r", false},   {33, "YS03\r", false}, // the CR stands at position 5 or earlier
        {5, "ok\r", true},     {5, "\r", false},
    };
    for (const Caso& c : casos) {
        Bancada b;
        b.modelo = c.modelo;
        b.enlace.modos.aguarda_ack_boot = true;
        b.porta.chega(c.texto);
        b.espera(50);
        EXPECT_EQ(b.enlace.boot_respondeu, c.reconhece) << c.modelo << " " << c.texto;
        EXPECT_EQ(b.enlace.modos.aguarda_ack_boot, !c.reconhece) << c.modelo << " " << c.texto;
    }
}

TEST(ReplyParser, EveryCarriageReturnOfTheDownloadStepsOnce) {
    Bancada b;
    b.enlace.modos.gravando_serial = true;
    b.porta.chega("OK\r\r\r");
    EXPECT_EQ(b.passos_download, 3) << "the steps run as soon as the CRs arrive";
    b.espera(50); // the settle run finds them already acted on
    EXPECT_EQ(b.passos_download, 3);
    b.porta.chega("x");
    b.espera(50);
    EXPECT_EQ(b.passos_download, 3);
    b.porta.chega("\r");
    EXPECT_EQ(b.passos_download, 4);
    EXPECT_EQ(b.enlace.buffer_serial(), "OK\r\r\rx\r") << "the download keeps the buffer";
}

// A download step may end the write from inside the run, and the write's end empties the buffer:
// what arrives next is new, and its CRs count from its first byte.
TEST(ReplyParser, ABranchThatEmptiesTheBufferLeavesTheNextReplyWhole) {
    Bancada b;
    b.enlace.modos.gravando_serial = true;
    b.enlace.ramos.passo_download = [&] {
        ++b.passos_download;
        b.enlace.modos.gravando_serial = false;
        b.enlace.esvazia_buffer();
    };
    b.porta.chega("X\rX\rX\r");
    EXPECT_EQ(b.passos_download, 1);
    EXPECT_TRUE(b.enlace.buffer_serial().empty());
    b.enlace.modos.aguarda_ack_boot = true;
    b.porta.chega("OK\r");
    EXPECT_TRUE(b.enlace.boot_respondeu);
}

TEST(ReplyParser, DebugReplyIsTakenWholeAtItsCarriageReturn) {
    Bancada b;
    b.enlace.modos.depuracao_ativa = true;
    b.porta.chega("M12=");
    b.espera(50);
    EXPECT_TRUE(b.depuracao.empty()) << "no CR yet";
    b.porta.chega("5\r");
    EXPECT_EQ(b.depuracao, std::vector<std::string>{"M12=5\r"});
    EXPECT_TRUE(b.enlace.buffer_serial().empty());
    EXPECT_TRUE(b.enlace.resposta_recebida == false) << "the poll, not the parser, judges the reply";
}

TEST(ReplyParser, BytesPassUntouched) {
    Bancada b;
    b.enlace.modos.gravando_serial = true;
    const std::string bytes{'\0', '\x11', '\x13', '\xff', '\r'};
    b.porta.chega(bytes);
    EXPECT_EQ(b.enlace.buffer_serial(), bytes);
    EXPECT_EQ(b.passos_download, 1);
}

TEST(ReplyParser, NothingMatchesWithNoModeSoTheTextStays) {
    Bancada b;
    b.porta.chega("IHM1");
    b.espera(50);
    EXPECT_EQ(b.enlace.buffer_serial(), "IHM1");
    b.enlace.esvazia_buffer();
    EXPECT_TRUE(b.enlace.buffer_serial().empty());
}

TEST(ReplyParser, APortErrorInABranchEndsTheRunAndTheNextRunWorks) {
    Bancada b;
    b.enlace.modos.gravando_serial = true;
    int chamadas = 0;
    b.enlace.ramos.passo_download = [&] {
        if (++chamadas == 1) throw ErroPorta(ErroPorta::Tipo::perdida, "perdida");
    };
    EXPECT_THROW(b.porta.chega("a\r"), ErroPorta);
    b.porta.chega("b\r");
    EXPECT_GE(chamadas, 2);
}

// A pty or a USB device sends as fast as it likes: a flood loses its oldest bytes, and what the
// branches read afterwards is as if the flood had been short.
TEST(ReplyParser, AFloodWithoutACarriageReturnKeepsOnlyTheNewestBytes) {
    struct Caso {
        const char* modo;
        std::size_t limite;
    };
    for (const Caso c :
         {Caso{"debug", limite_buffer_serial}, Caso{"debug", 16}, Caso{"none", 16}, Caso{"download", 16}}) {
        Bancada b(c.limite);
        b.enlace.modos.depuracao_ativa = c.modo == std::string("debug");
        b.enlace.modos.gravando_serial = c.modo == std::string("download");
        const std::string pedaco(4096, 'x');
        std::size_t maior = 0;
        for (int k = 0; k < 1280; ++k) { // 5 MB in the pieces a read brings
            b.porta.chega(pedaco);
            maior = std::max(maior, b.enlace.buffer_serial().size());
            if (k % 64 == 0) b.espera(1);
        }
        b.espera(50);
        ASSERT_LE(maior, c.limite) << c.modo << " " << c.limite;
        EXPECT_EQ(b.enlace.buffer_serial(), std::string(c.limite, 'x')) << c.modo;
        b.porta.chega("M12=5\r");
        b.espera(50);
        if (b.enlace.modos.depuracao_ativa) {
            ASSERT_EQ(b.depuracao.size(), 1u);
            EXPECT_EQ(b.depuracao[0], std::string(c.limite, 'x') + "M12=5\r");
            EXPECT_TRUE(b.enlace.buffer_serial().empty());
        }
        EXPECT_EQ(b.passos_download, b.enlace.modos.gravando_serial ? 1 : 0) << c.modo;
    }
}

TEST(ReplyParser, TheDownloadsBufferDoesNotGrowWithItsReplies) {
    Bancada b(16);
    b.enlace.modos.gravando_serial = true;
    for (int k = 0; k < 20'000; ++k) {
        b.porta.chega(k % 3 == 0 ? "OK\r" : "\r");
        ASSERT_LE(b.enlace.buffer_serial().size(), 16u);
    }
    b.espera(50);
    EXPECT_EQ(b.passos_download, 20'000);
}

// Within the limit nothing changes: a lone first CR still waits for a second byte and then counts
// once, also when that byte comes in a flood; model 33's acknowledgement still reads the five bytes
// before its CR after the flood.
TEST(ReplyParser, TheLimitChangesNothingForRepliesWithinIt) {
    Bancada b(16);
    b.enlace.modos.gravando_serial = true;
    b.porta.chega("\r");
    b.espera(50);
    EXPECT_EQ(b.passos_download, 0);
    b.porta.chega(std::string(100, 'y'));
    b.espera(50);
    EXPECT_EQ(b.passos_download, 1);
    b.porta.chega(std::string(100, 'y') + "\r");
    b.espera(50);
    EXPECT_EQ(b.passos_download, 2);

    Bancada ack(16);
    ack.modelo = 33;
    ack.enlace.modos.aguarda_ack_boot = true;
    ack.porta.chega(std::string(1000, 'z') + "YS0");
    ack.porta.chega("33\r");
    ack.espera(50);
    EXPECT_TRUE(ack.enlace.boot_respondeu);

    Bancada modbus(16);
    modbus.enlace.modos.consulta_modbus = true;
    modbus.porta.chega("?29247\r");
    EXPECT_EQ(modbus.modbus_endereco, std::vector<std::string>{"247"});
}

} // namespace
