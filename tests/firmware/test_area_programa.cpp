// The program area downloads alone: the firmware below it is built once per model, the same bytes
// whatever the program, and a program area written over the firmware of another program runs
// exactly as its own whole image does.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ide/compiler/compilador.h"
#include "tests/compiler/construtor.h"
#include "tests/firmware/bancada_avr.h"
#include "tests/support/ferramentas_avr.h"

namespace fs = std::filesystem;
using namespace korvel;
using namespace korvel::compiler::teste;
using ferramentas::ControladorAvr;
using teste::PastaModelo;

namespace {

LadderProgram sem_menu() {
    LadderProgram p;
    linha(p, 1, {"I1", "/I2", "-", "-", "-", "-", "Q1"});
    linha(p, 2, {"Q1", "", "", "", "", "", ""});
    liga(p, {{1, 1}});
    linha(p, 3, {"I3", "-", "-", "-", "-", "-", "T1|PT 30"});
    linha(p, 4, {"T1", "-", "-", "-", "-", "-", "C1|CP 3"});
    linha(p, 5, {"-", "-", "-", "-", "-", "-", ""});
    mat(p, 2, 5, "M[3]", "M[3]", "+", "K7");
    return p;
}

// Its own texts, variables and EEPROM reads, all of which belong in the program area.
LadderProgram com_menu() {
    LadderProgram p;
    linha(p, 1, {"I1", "-", "-", "-", "-", "-", ""});
    menu(p, 1, "2", {"M1,Temp \"A\",2,1", "M2,Nível,1,0"});
    linha(p, 2, {"I2", "-", "-", "-", "-", "-", "Q2"});
    linha(p, 3, {"I5", "-", "-", "-", "-", "-", ""});
    mov(p, 3, false, "K1234", "M[1]");
    return p;
}

// The HEX lines of the firmware area: everything before the first record at the program start.
std::vector<std::string> linhas_firmware(const fs::path& hex, unsigned inicio_programa) {
    std::ifstream in(hex);
    std::vector<std::string> v;
    std::string l;
    char endereco[5];
    std::snprintf(endereco, sizeof endereco, "%04X", inicio_programa);
    while (std::getline(in, l) && l.substr(3, 4) != endereco)
        v.push_back(l);
    return v;
}

// What a scan leaves, for comparing two runs.
std::string estado(const ControladorAvr& c) {
    std::ostringstream o;
    for (int n = 1; n <= 4; ++n)
        o << " Q" << n << "=" << int(c.byte("Q", n));
    for (int n = 1; n <= 3; ++n)
        o << " M" << n << "=" << c.inteiro("M", n);
    o << " AT1=" << c.inteiro("AT", 1) << " CA1=" << c.inteiro("CA", 1) << " L1=" << c.palavra("L", 1) << " ["
      << c.linha_display(0) << "|" << c.linha_display(1) << "]";
    return o.str();
}

class AreaPrograma : public ::testing::TestWithParam<int> {};

TEST_P(AreaPrograma, DownloadsAloneOverTheFirmwareOfAnotherProgram) {
    if (const auto falta = teste::falta_avr(); !falta.empty()) GTEST_SKIP() << falta;
    const int n = GetParam();
    PastaModelo a(n), b(n);
    ASSERT_TRUE(a.erro.empty() && b.erro.empty()) << a.erro << b.erro;
    const auto ca = compiler::compila(sem_menu(), n);
    const auto cb = compiler::compila(com_menu(), n);
    ASSERT_FALSE(ca.erro || cb.erro);
    ASSERT_TRUE(a.monta(teste::texto_linhas(ca.linhas_plc))) << a.erro;
    ASSERT_TRUE(b.monta(teste::texto_linhas(cb.linhas_plc))) << b.erro;

    const auto& mapa = a.modelo.mapa;
    const auto fa = linhas_firmware(a.caminho / "PLC_download.hex", mapa.inicio_programa);
    const auto fb = linhas_firmware(b.caminho / "PLC_download.hex", mapa.inicio_programa);
    ASSERT_FALSE(fa.empty());
    EXPECT_EQ(fa, fb) << "the firmware area changed with the program";

    // B's block and program area, as a serial download writes them, over A's firmware.
    std::string erro;
    const unsigned desde = std::min(mapa.inicio_bloco, mapa.inicio_programa);
    auto baixado = ControladorAvr::abre(
        ferramentas::ImagemAvr{a.caminho / "firmware.elf", {}, b.caminho / "PLC_download.hex", desde},
        b.modelo.mcu, erro);
    ASSERT_TRUE(baixado) << erro;
    auto inteiro = b.abre();
    ASSERT_TRUE(inteiro) << b.erro;
    for (int v = 1; v <= 60; ++v) {
        for (int i = 1; i <= 5; ++i) {
            const bool on = ((v / (i + 2)) + i) % 3 == 0;
            baixado->escreve_byte("I", i, on);
            inteiro->escreve_byte("I", i, on);
        }
        ASSERT_TRUE(baixado->varredura(erro)) << erro;
        ASSERT_TRUE(inteiro->varredura(erro)) << erro;
        ASSERT_EQ(estado(*baixado), estado(*inteiro)) << "scan " << v;
    }
    // The menu program really ran from its own area: its texts reached the display.
    EXPECT_NE(inteiro->linha_display(0), std::string(16, ' ')) << estado(*inteiro);
    EXPECT_EQ(inteiro->inteiro("M", 1), 1234);
}

// The chips simavr runs: atmega8, 16, 164p, 32, 644p.
INSTANTIATE_TEST_SUITE_P(Chips, AreaPrograma, ::testing::Values(1, 7, 46, 25, 47));

// The program's texts are initial data, which the firmware copies into the program's RAM window:
// the code must read them there on every chip, also where the SRAM starts at 0x100.
class TextosDoPrograma : public ::testing::TestWithParam<int> {};

TEST_P(TextosDoPrograma, AMenuTextOfTheProgramReadsRightOnTheDisplay) {
    if (const auto falta = teste::falta_avr(); !falta.empty()) GTEST_SKIP() << falta;
    const int n = GetParam();
    LadderProgram p;
    linha(p, 1, {"I1", "-", "-", "-", "-", "-", ""});
    menu(p, 1, "2", {"M1,Nivel do tanque,1,0", "M2,Ajuste M2 ,3,0"});
    const auto c = compiler::compila(p, n);
    ASSERT_FALSE(c.erro) << c.erro->mensagem.texto;
    PastaModelo pasta(n);
    ASSERT_TRUE(pasta.monta(teste::texto_linhas(c.linhas_plc))) << pasta.erro;
    auto plc = pasta.abre();
    ASSERT_TRUE(plc) << pasta.erro;
    std::string erro;
    ASSERT_TRUE(plc->varredura(erro)) << erro;
    EXPECT_EQ(plc->linha_display(0), "Nivel do tanque ");

    // The next message edits M2: its text, then the value at column 10 of the same line.
    plc->escreve_inteiro("M", 2, 42);
    plc->escreve_byte("I", 1, 1);
    ASSERT_TRUE(plc->varredura(erro)) << erro;
    ASSERT_TRUE(plc->varredura(erro)) << erro;
    EXPECT_EQ(plc->linha_display(0), "Ajuste M2 42que ");
}

// The chips simavr runs whose SRAM starts at 0x100 (atmega164p, atmega644p), and an atmega16.
INSTANTIATE_TEST_SUITE_P(Chips, TextosDoPrograma, ::testing::Values(46, 61, 7));

TEST(AreaProgramaVazia, AnErasedProgramAreaIsNotEntered) {
    if (const auto falta = teste::falta_avr(); !falta.empty()) GTEST_SKIP() << falta;
    PastaModelo a(25);
    const auto c = compiler::compila(sem_menu(), 25);
    ASSERT_TRUE(a.monta(teste::texto_linhas(c.linhas_plc))) << a.erro;
    // Only the firmware: the program area reads as erased flash.
    std::ofstream(a.caminho / "so_firmware.hex") << [&] {
        std::string t;
        for (const auto& l : linhas_firmware(a.caminho / "PLC_download.hex", a.modelo.mapa.inicio_programa))
            t += l + "\n";
        return t + ":00000001FF\n";
    }();
    std::string erro;
    auto plc = ControladorAvr::abre(
        ferramentas::ImagemAvr{a.caminho / "firmware.elf", {}, a.caminho / "so_firmware.hex", 0}, "atmega32",
        erro);
    ASSERT_TRUE(plc) << erro;
    plc->escreve_byte("I", 1, 1);
    for (int v = 0; v < 5; ++v)
        ASSERT_TRUE(plc->varredura(erro)) << erro;
    EXPECT_EQ(plc->byte("Q", 1), 0);
}

} // namespace
