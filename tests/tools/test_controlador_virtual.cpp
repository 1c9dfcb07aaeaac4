// The virtual controller's side of the serial protocol, on a fake clock: every command's reply,
// page writes landing where they belong, the hazard log, power and the USB port, injected faults.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/controlador_virtual/controlador_virtual.h"

using namespace korvel::ferramentas;
using namespace std::string_literals;

namespace {

// A controller and a clock; `envia` returns what the controller wrote back by then.
struct Bancada {
    ControladorVirtual cv;
    // Points at the TabelasFixas the constructor hands to cv; the cast holds because that object
    // is what cv owns, and it lets a test set the bits and values that debug queries read.
    TabelasFixas* tabelas;
    Micros t = 0;

    explicit Bancada(Configuracao c = {}) : cv(c, std::make_unique<TabelasFixas>()), tabelas(nullptr) {
        tabelas = static_cast<TabelasFixas*>(&cv.tabelas());
    }
    // Advances the clock 1 ms before each delivery so every send has a later time, then returns
    // the bytes of the queued envia actions only; disconnect and reconnect actions, and each
    // action's own send time, are dropped.
    std::string envia(const std::string& bytes) {
        t += 1000;
        cv.recebe(bytes, t);
        return saida();
    }
    std::string saida() {
        std::string s;
        for (const Acao& a : cv.retira_acoes())
            if (a.tipo == Acao::Tipo::envia) s += a.bytes;
        return s;
    }
    // Moves the clock on with no input, so only time-driven events run: the end of the boot
    // window, the return of a USB port, the dropping of an incomplete frame.
    void espera(Micros d) {
        t += d;
        cv.tempo(t);
    }
};

// Word address big-endian after the command byte: endereco('A', 0x800) gives "A\x08\x00".
std::string endereco(char cmd, unsigned palavra) {
    return std::string{cmd, static_cast<char>(palavra >> 8), static_cast<char>(palavra & 0xFF)};
}

// Hazard types in the order the flash recorded them.
std::vector<TipoPerigo> tipos(const ControladorVirtual& cv) {
    std::vector<TipoPerigo> v;
    for (const Perigo& p : cv.flash().perigos())
        v.push_back(p.tipo);
    return v;
}

} // namespace

// Each query reads the tables set here; an entry never set reads 0, so "VR\x01\r" answers "R10\r".
TEST(ControladorVirtual, RunningProgramAnswersEveryQueryWithItsReply) {
    Bancada b;
    b.tabelas->define_bit('I', 2, true);
    b.tabelas->define_bit('Q', 6, true);
    b.tabelas->define_bit('R', 13, true);
    b.tabelas->define_bit('T', 3, true);
    b.tabelas->define_bit('C', 30, true);
    b.tabelas->define_valor('T', 3, 250);
    b.tabelas->define_valor('C', 30, -7);
    b.tabelas->define_valor('M', 200, 32767);
    struct Caso {
        std::string consulta, resposta;
    };
    // Index 13 is a CR: the command is framed by its length, not by the first CR.
    const Caso casos[] = {
        {"TC\r", "IHM1"},
        {"VI\r", "I01000000\r"},
        {"VQ\r", "Q000001\r"},
        {"VR\x0d\r", "R131\r"},
        {"VR\x01\r", "R10\r"},
        {"CT\x03\r", "T31\r"},
        {"TA\x03\r", "TA3250\r"},
        {"CC\x1e\r", "C301\r"},
        {"CA\x1e\r", "CA30-7\r"},
        {"RM\xc8\r", "M20032767\r"},
        {"\r", ""},
    };
    // The query is escaped in the failure message so control bytes show as \r or \xHH.
    for (const Caso& c : casos)
        EXPECT_EQ(b.envia(c.consulta), c.resposta) << escapa(c.consulta);
}

TEST(ControladorVirtual, TypeAnswerAndInputCountFollowTheModel) {
    struct Caso {
        int modelo;
        std::string tipo;
        std::size_t entradas; // digits after "I"
    };
    // VI answers "I", one digit per debug input and a CR, hence entradas + 2; for model 5 that is
    // 10 bytes.
    for (const Caso& c : {Caso{5, "IHM1", 8}, Caso{21, "IHM2", 8}, Caso{7, "IHM1", 16}}) {
        Configuracao cfg;
        cfg.modelo = c.modelo;
        Bancada b(cfg);
        EXPECT_EQ(b.envia("TC\r"), c.tipo) << c.modelo;
        EXPECT_EQ(b.envia("VI\r").size(), c.entradas + 2) << c.modelo;
    }
    // An explicit tipo overrides the one derived from the model.
    Configuracao cfg;
    cfg.tipo = "13M16";
    EXPECT_EQ(Bancada(cfg).envia("TC\r"), "13M16");
}

// Framing is by length, so bytes arriving one per call wait in the pending buffer until their
// command is whole, and the replies come out identical.
TEST(ControladorVirtual, CommandsArrivingByteByByteOrTogetherGetTheSameReplies) {
    Bancada juntos, aos_poucos;
    const std::string fluxo = "TC\rVR\x05\rRM\x0d\r";
    std::string r;
    for (char c : fluxo)
        r += aos_poucos.envia(std::string(1, c));
    // VR\x05 reads an unset bit, "R50\r"; RM\x0d carries index 13 in a CR byte and answers
    // "M130\r".
    EXPECT_EQ(juntos.envia(fluxo), "IHM1R50\rM130\r");
    EXPECT_EQ(r, "IHM1R50\rM130\r");
}

TEST(ControladorVirtual, GarbageIsSkippedAndAnIncompleteCommandDroppedAfterSilence) {
    Bancada b;
    // 'x' and 'y' start no command, so each is dropped one byte at a time before "TC\r" is found.
    EXPECT_EQ(b.envia("xyTC\r"), "IHM1");
    EXPECT_EQ(b.envia("VR\x05X"), ""); // not ended by CR: no command, resynchronised
    EXPECT_EQ(b.envia("TC\r"), "IHM1");
    // "RM" needs two more bytes, so it waits in the buffer; during the silent wait it is dropped
    // as incomplete and logged.
    EXPECT_EQ(b.envia("RM"), "");
    b.espera(600'000);
    EXPECT_EQ(b.envia("TC\r"), "IHM1");
}

TEST(ControladorVirtual, ModbusCellsAreReadAndWrittenByCommandAndByTheBroadcastFrame) {
    Bancada b;
    // Cell 0x1c is 28; the reply is "?", the index, the value and a CR.
    EXPECT_EQ(b.envia("RE\x1c\r"), "?280\r");
    EXPECT_EQ(b.envia("WE\x1c\x00\x01\r"s), "");
    EXPECT_EQ(b.envia("RE\x1c\r"), "?281\r");
    // WE carries the value big-endian in its last two data bytes: 0x00F7 is 247.
    EXPECT_EQ(b.envia("WE\x1d\x00\xf7\r"s), "");
    EXPECT_EQ(b.envia("RE\x1d\r"), "?29247\r");
    // The broadcast frame writes cell 28 from its bytes 4 and 5 and is never answered; its last
    // two bytes must match the CRC of the first six.
    EXPECT_EQ(b.envia("\x00\x06\x00\x95\x00\x00\x98\x37"s), "");
    EXPECT_EQ(b.cv.celula(28), 0);
    EXPECT_EQ(b.envia("\x00\x06\x00\x95\x00\x01\x59\xf7"s), "");
    EXPECT_EQ(b.cv.celula(28), 1);
    EXPECT_EQ(b.envia("\x00\x06\x00\x95\x00\x00\x98\x38"s), ""); // bad CRC: ignored
    EXPECT_EQ(b.cv.celula(28), 1);
}

TEST(ControladorVirtual, BootLoaderAnswersEachCommandAndLeavesOnE) {
    Bancada b;
    // prg switches to the boot loader without a reply; from here bytes are framed by their first
    // byte.
    EXPECT_EQ(b.envia("prg\r"), "");
    EXPECT_EQ(b.cv.modo(), Modo::boot);
    EXPECT_EQ(b.envia("Z"), "OK\r");
    EXPECT_EQ(b.envia("V"), "05");
    EXPECT_EQ(b.envia(endereco('M', 0x800)), "OK\r");
    EXPECT_EQ(b.envia(endereco('A', 0x800)), "\r");
    EXPECT_EQ(b.envia("c\x0d"), "\r");
    EXPECT_EQ(b.envia("C\x11"), "\r");
    EXPECT_EQ(b.envia("m"), "\r");
    EXPECT_EQ(b.envia("E"), "\r");
    EXPECT_EQ(b.cv.modo(), Modo::rodando);
    EXPECT_EQ(b.envia("TC\r"), "IHM1");
    // fluxo keeps the boot bytes as received, without the replies; the "c" data byte 0x0D shows as
    // \r.
    EXPECT_EQ(b.cv.fluxo(Modo::boot), "ZVM\x08\x00"s + "A\x08\x00"s + "c\rC\x11mE");
}

TEST(ControladorVirtual, AcknowledgementCodeAndLoneCrAreConfigurable) {
    Configuracao m33;
    m33.modelo = 33;
    Bancada b33(m33);
    b33.envia("prg\r");
    const std::string ack = b33.envia("Z");
    // Model 33's acknowledgement is six bytes, starting "YS" and ending in CR.
    ASSERT_EQ(ack.size(), 6u);
    EXPECT_EQ(ack.substr(0, 2), "YS");
    EXPECT_EQ(ack.back(), '\r');
    EXPECT_EQ(b33.envia("V"), "33");

    // A given codigo replaces the model's, and m_cr_sozinho makes "M" answer a bare CR instead of
    // "OK\r".
    Configuracao c;
    c.codigo = "07";
    c.m_cr_sozinho = true;
    Bancada b(c);
    b.envia("prg\r");
    EXPECT_EQ(b.envia("V"), "07");
    EXPECT_EQ(b.envia(endereco('M', 0x800)), "\r");
}

TEST(ControladorVirtual, PagesLandAtTheirWordAddresses) {
    Bancada b;
    b.envia("prg\r");
    // 130 bytes are 65 words: two full pages of 32 words and one word on a third page, at words
    // 0x800, 0x820 and 0x840.
    std::vector<std::uint8_t> imagem(130);
    for (std::size_t i = 0; i < imagem.size(); ++i)
        imagem[i] = static_cast<std::uint8_t>(i * 7 + 13); // includes 0x0D and 0x11
    const unsigned base = 0x800;
    for (std::size_t pagina = 0; pagina * 64 < imagem.size(); ++pagina) {
        const unsigned w = base + static_cast<unsigned>(pagina) * 32;
        b.envia(endereco('A', w));
        for (std::size_t i = pagina * 64; i < std::min(imagem.size(), pagina * 64 + 64); i += 2) {
            b.envia(std::string{'c', static_cast<char>(imagem[i])});
            b.envia(std::string{'C', static_cast<char>(i + 1 < imagem.size() ? imagem[i + 1] : 0)});
        }
        // The address is sent again before "m" because after 32 words it has moved one page up,
        // and "m" there is logged as a hazard.
        b.envia(endereco('A', w));
        b.envia("m");
    }
    b.envia("E");
    // Word address 0x800 is byte 0x1000 of the flash, hence the 2 * base offsets.
    const auto& f = b.cv.flash().bytes();
    for (std::size_t i = 0; i < imagem.size(); ++i)
        ASSERT_EQ(f[2 * base + i], imagem[i]) << "byte " << i;
    EXPECT_EQ(f[2 * base + imagem.size() + 1], 0xFF); // past the padding byte nothing was written
    // The byte just below the image stays unwritten, 0xFF.
    EXPECT_EQ(f[2 * base - 1], 0xFF);
    EXPECT_TRUE(b.cv.flash().perigos().empty());
}

TEST(ControladorVirtual, HazardsAreLogged) {
    struct Caso {
        const char* nome;
        std::string fluxo;
        std::vector<TipoPerigo> perigos;
    };
    const std::string A800 = endereco('A', 0x800), A820 = endereco('A', 0x820);
    std::string pagina; // 32 words: the address ends one page up
    for (int i = 0; i < 32; ++i)
        pagina += "c\x01"
                  "C\x02";
    const Caso casos[] = {
        // A page's first byte sent again after "A" is the same latch, not a lost one.
        {"repeated first byte",
         A800 + pagina + "c\x03" + A800 + "m" + A820 + "c\x03" + "C\x04" + A820 + "m" + "E",
         {}},
        {"m one page high", A800 + pagina + "m" + "E", {TipoPerigo::m_fora_da_pagina}},
        {"c never followed by C",
         A800 + "c\x01" + "C\x02" + "c\x05" + A800 + "m" + "E",
         {TipoPerigo::c_sem_C}},
        {"C with no c", A800 + "C\x02" + A800 + "m" + "E", {TipoPerigo::C_sem_c}},
        {"stored but never programmed", A800 + "c\x01" + "C\x02" + "E", {TipoPerigo::nao_gravado}},
    };
    // Each case runs on a fresh bench inside the boot loader.
    for (const Caso& c : casos) {
        Bancada b;
        b.envia("prg\r");
        b.envia(c.fluxo);
        EXPECT_EQ(tipos(b.cv), c.perigos) << c.nome;
        // Hazards also reach the log as lines marked " ! ", and only when some hazard was
        // recorded.
        bool no_registro = false;
        for (const std::string& l : b.cv.registro())
            no_registro |= l.find(" ! ") != std::string::npos;
        EXPECT_EQ(no_registro, !c.perigos.empty()) << c.nome;
    }
}

TEST(ControladorVirtual, ByteStoredForAnUnpairedLowByteHalfIsThePaddingZero) {
    // An odd image ends with "c" b, "C" 0: the last word holds b and 0.
    Bancada b;
    b.envia("prg\r");
    b.envia(endereco('A', 0x800) + "c\xAB" + "C\x00"s + endereco('A', 0x800) + "m");
    // Low byte at the even byte address, high byte at the next.
    EXPECT_EQ(b.cv.flash().bytes()[0x1000], 0xAB);
    EXPECT_EQ(b.cv.flash().bytes()[0x1001], 0x00);
}

TEST(ControladorVirtual, AvrdudeCommandsAnswerAsTheChipDoes) {
    Configuracao c;
    c.modelo = 7; // atmega16
    Bancada b(c);
    b.envia("prg\r");
    EXPECT_EQ(b.envia("S"), "AVRBOOT");
    EXPECT_EQ(b.envia("a"), "Y");
    EXPECT_EQ(b.envia("b"), "N");
    // 't' lists the part's AVR910 device code, ended by a zero byte.
    EXPECT_EQ(b.envia("t"), "\x74\x00"s);
    EXPECT_EQ(b.envia("T\x74"), "\r");
    EXPECT_EQ(b.envia("P"), "\r");
    // The signature comes back last byte first.
    EXPECT_EQ(b.envia("s"), "\x03\x94\x1e");
    EXPECT_EQ(b.envia("e"), "\r");
    // 'A', 'c' and 'C' each answer a CR.
    EXPECT_EQ(b.envia(endereco('A', 0x10) + "c\x34" + "C\x12"), "\r\r\r");
    // After "m" and a new "A", each "R" returns the word high byte first and moves on; the next
    // word was erased by "e", so it reads 0xFF 0xFF.
    EXPECT_EQ(b.envia(endereco('A', 0x10) + "m" + endereco('A', 0x10) + "RR"), "\r\r\r\x12\x34\xff\xff");
    EXPECT_EQ(b.envia("L"), "\r");
    // An unknown boot byte is a one-byte command answered with "?".
    EXPECT_EQ(b.envia("?"), "?");
}

TEST(ControladorVirtual, PowerOnOpensABootWindowThenTheProgramRuns) {
    Configuracao c;
    c.ligado = false;
    c.janela_boot = 500'000;
    Bancada b(c);
    // While off, input is logged and nothing answers.
    EXPECT_EQ(b.envia("TC\r"), ""); // off: nothing answers
    b.cv.liga(b.t);
    // 600 ms passes the 500 ms window with no boot command, so the program runs.
    b.espera(600'000);
    EXPECT_EQ(b.cv.modo(), Modo::rodando);
    EXPECT_EQ(b.envia("TC\r"), "IHM1");

    b.cv.desliga(b.t);
    b.cv.liga(b.t);
    b.espera(100'000);
    // A boot command inside the window holds the boot loader, so it stays in boot after the window
    // would have ended.
    EXPECT_EQ(b.envia("Z"), "OK\r"); // inside the window: the boot loader holds
    b.espera(1'000'000);
    EXPECT_EQ(b.cv.modo(), Modo::boot);
    EXPECT_EQ(b.envia("V"), "05");
}

TEST(ControladorVirtual, UsbModelsPortGoesAwayAfterPrgAndComesBackRunning) {
    Configuracao c;
    c.modelo = 68;
    c.volta_usb = 2'000'000;
    Bancada b(c);
    // recebe is called directly so the disconnect action, which envia would drop, can be checked.
    b.cv.recebe("prg\r", b.t);
    auto acoes = b.cv.retira_acoes();
    ASSERT_EQ(acoes.size(), 1u);
    EXPECT_EQ(acoes[0].tipo, Acao::Tipo::desconecta);
    EXPECT_FALSE(b.cv.porta_presente());
    // After volta_usb the port returns with a reconnect action and the program running.
    b.espera(2'100'000);
    acoes = b.cv.retira_acoes();
    ASSERT_EQ(acoes.size(), 1u);
    EXPECT_EQ(acoes[0].tipo, Acao::Tipo::reconecta);
    EXPECT_EQ(b.envia("TC\r"), "IHM1");
}

TEST(ControladorVirtual, InjectedFaultsShapeTheReplies) {
    {
        Configuracao c;
        c.falhas.silencio = true;
        // Silent replies are logged but never queued.
        EXPECT_EQ(Bancada(c).envia("TC\r"), "");
    }
    {
        Configuracao c;
        c.falhas.atraso = 300'000;
        c.falhas.partes = 2;
        c.falhas.intervalo_partes = 50'000;
        Bancada b(c);
        // Sent at 1000 µs: the reply is delayed 300 ms and split in two parts 50 ms apart, so at
        // 301000 and 351000.
        b.cv.recebe("TC\r", 1000);
        const auto a = b.cv.retira_acoes();
        ASSERT_EQ(a.size(), 2u);
        EXPECT_EQ(a[0].bytes, "IH");
        EXPECT_EQ(a[0].quando, 301'000);
        EXPECT_EQ(a[1].bytes, "M1");
        EXPECT_EQ(a[1].quando, 351'000);
    }
    {
        Configuracao c;
        c.falhas.lixo = "\xff#";
        // descarta counts replies from 1, so only the second is dropped; the junk is prefixed to
        // every reply that is sent.
        c.falhas.descarta = 2;
        Bancada b(c);
        EXPECT_EQ(b.envia("TC\r"), "\xff#IHM1");
        EXPECT_EQ(b.envia("TC\r"), "");
        EXPECT_EQ(b.envia("TC\r"), "\xff#IHM1");
    }
    {
        Configuracao c;
        // The second command takes the port away before it is executed, so it is never answered;
        // nothing here brings the port back, so later bytes are ignored.
        c.falhas.desconecta_apos = 2;
        Bancada b(c);
        EXPECT_EQ(b.envia("TC\r"), "IHM1");
        b.cv.recebe("TC\r", b.t);
        const auto a = b.cv.retira_acoes();
        ASSERT_EQ(a.size(), 1u);
        EXPECT_EQ(a[0].tipo, Acao::Tipo::desconecta);
        EXPECT_EQ(b.envia("TC\r"), "");
    }
}
