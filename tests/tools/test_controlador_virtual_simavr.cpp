// The virtual controller running the image in its flash on simavr: debug replies are the live
// values of the real program, and the program restarts from the flash after the boot loader.

#include <gtest/gtest.h>

#include "tests/firmware/bancada_avr.h"
#include "tests/support/ferramentas_avr.h"
#include "tools/controlador_virtual/tabelas_simavr.h"
#include "tools/simavr/controlador_avr.h"

using namespace korvel::ferramentas;
namespace fs = std::filesystem;

namespace {

// Q1 follows I1; timer T1 (preset 30) runs while I1 is on.
constexpr const char* programa = "#include \"firmware.h\"\r\n"
                                 "int multiplicador;\r\n"
                                 "extern timerplc_init(void)\r\n{\r\nPT[1]=30;\r\n}\r\n"
                                 "extern programa(void)\r\n{\r\nQ[1]=I[1];\r\nIT[1]=I[1];\r\n}\r\n";

} // namespace

TEST(ControladorVirtualSimavr, DebugRepliesAreTheLiveValuesOfTheProgramInItsFlash) {
    if (const auto falta = korvel::teste::falta_avr(); !falta.empty()) GTEST_SKIP() << falta;
    korvel::teste::PastaModelo modelo(5);
    ASSERT_TRUE(modelo.monta(programa)) << modelo.erro;
    const fs::path& pasta = modelo.caminho;
    const auto& m = modelo.modelo;

    Configuracao c;
    c.modelo = 5;
    ControladorVirtual cv(c, std::make_unique<TabelasSimavr>(pasta / "firmware.elf", std::string(m.mcu)));
    std::string erro;
    ASSERT_TRUE(cv.carrega_hex((pasta / "PLC_download.hex").string(), erro)) << erro;
    ASSERT_EQ(cv.tabelas().erro(), "");

    Micros t = 0;
    auto consulta = [&](const std::string& q) {
        t += 1000;
        cv.recebe(q, t);
        std::string r;
        for (const Acao& a : cv.retira_acoes())
            r += a.bytes;
        return r;
    };
    auto espera = [&](Micros d) {
        for (Micros fim = t + d; t < fim; t += 10'000)
            cv.tempo(t);
    };
    espera(100'000);
    EXPECT_EQ(consulta("VQ\r"), "Q000000\r");
    cv.tabelas().entrada(1, true);
    espera(200'000);
    EXPECT_EQ(consulta("VQ\r"), "Q100000\r");
    EXPECT_EQ(consulta("VI\r"), "I10000000\r");
    const std::string at = consulta("TA\x01\r");
    EXPECT_NE(at, "TA10\r") << at; // the timer runs

    // Through the boot loader and back: the program starts again from the flash.
    consulta("prg\r");
    EXPECT_EQ(consulta("E"), "\r");
    espera(100'000);
    EXPECT_EQ(cv.tabelas().erro(), "");
    EXPECT_EQ(consulta("VQ\r"), "Q100000\r");
}

// Started from the firmware's ELF alone, the controller holds what a new one holds: the firmware
// area, running, and a blank program area for a write to fill. (A blank flash "ran": simavr walks
// through the erased words, passing every hook, and every table stays 0.)
TEST(ControladorVirtualSimavr, TheFirmwareElfAloneGivesTheFactoryImage) {
    if (const auto falta = korvel::teste::falta_avr(); !falta.empty()) GTEST_SKIP() << falta;
    korvel::teste::PastaModelo modelo(5);
    ASSERT_TRUE(modelo.monta(programa)) << modelo.erro;
    const fs::path& pasta = modelo.caminho;
    const auto& m = modelo.modelo;

    Configuracao c;
    c.modelo = 5;
    ControladorVirtual cv(c, std::make_unique<TabelasSimavr>(pasta / "firmware.elf", std::string(m.mcu)));
    std::vector<std::uint8_t> flash = cv.flash().bytes();
    std::string erro;
    ASSERT_TRUE(ControladorAvr::le_flash_elf(pasta / "firmware.elf", flash, erro)) << erro;
    cv.carrega_flash(flash);
    EXPECT_EQ(cv.tabelas().erro(), "");
    EXPECT_NE(cv.registro().back().find("program running"), std::string::npos) << cv.registro().back();

    ControladorVirtual construido(c);
    ASSERT_TRUE(construido.carrega_hex((pasta / "PLC_download.hex").string(), erro)) << erro;
    const auto& f = cv.flash().bytes();
    for (std::size_t i = 0; i < f.size(); ++i) {
        const std::uint8_t esperado = i < m.mapa.inicio_bloco ? construido.flash().bytes()[i] : 0xFF;
        ASSERT_EQ(f[i], esperado) << i;
    }
    EXPECT_FALSE(ControladorAvr::le_flash_elf(pasta / "nada.elf", flash, erro));
}
