// The built firmware run on a simulated chip (simavr). Built in lock-step, its timers and counters
// step scan by scan exactly as the PC simulation's do, so both agree on the same input sequence;
// built by default, it scans continuously and its timers count real time.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "tests/firmware/bancada_avr.h"
#include "tests/support/ferramentas_avr.h"

namespace fs = std::filesystem;
using korvel::ferramentas::ControladorAvr;

namespace {

// Timer T1 (preset 30) on I3, counter C2 (preset 2) on I4 with its reset on I5.
constexpr const char* programa_teste = "#include \"firmware.h\"\r\n"
                                       "#include <avr/eeprom.h>\r\n"
                                       "int multiplicador;\r\n"
                                       "extern timerplc_init(void)\r\n{\r\nPT[1]=30;\r\nCP[2]=2;\r\n}\r\n"
                                       "extern programa(void)\r\n{\r\nIT[1]=I[3];\r\nINC[2]=I[4];\r\n"
                                       "CR[2]=I[5];\r\n}\r\n";

// The test program built for one model and loaded on simavr.
struct Controlador {
    korvel::teste::PastaModelo pasta;
    std::unique_ptr<ControladorAvr> avr;
    std::string erro;

    Controlador(int modelo, std::vector<std::string> make) : pasta(modelo) {
        if (!pasta.monta(programa_teste, {}, std::move(make))) {
            erro = pasta.erro;
            return;
        }
        avr = pasta.abre();
        erro = pasta.erro;
    }

    // Runs until the end of the next scan.
    void varredura() {
        std::string e;
        ASSERT_TRUE(avr->varredura(e)) << e;
    }
    std::uint8_t byte(const char* tabela, int n) const { return avr->byte(tabela, n); }
    void escreve(const char* tabela, int n, int v) {
        avr->escreve_byte(tabela, n, static_cast<std::uint8_t>(v));
    }
    int inteiro(const char* tabela, int n) const { return avr->inteiro(tabela, n); }
};

class Varredura : public ::testing::TestWithParam<int> {};

TEST_P(Varredura, TimersAndCountersStepAsInThePcSimulation) {
    if (const auto falta = korvel::teste::falta_avr(); !falta.empty()) GTEST_SKIP() << falta;
    Controlador plc(GetParam(), {"VARREDURA=passo"});
    ASSERT_TRUE(plc.avr) << plc.erro;
    ASSERT_TRUE(plc.avr->sincrona());

    // A TON with preset 30 reads 6, 12, 18, 24, 30 and is done on the fifth enabled scan; disabled,
    // it reads 0 and the done bit clears at once.
    plc.escreve("I", 3, 1);
    const int esperado_at[] = {6, 12, 18, 24, 30, 30};
    for (int i = 0; i < 6; ++i) {
        plc.varredura();
        EXPECT_EQ(plc.inteiro("AT", 1), esperado_at[i]) << "scan " << i + 1;
        EXPECT_EQ(plc.byte("T", 1), i >= 4 ? 1 : 0) << "scan " << i + 1;
    }
    plc.escreve("I", 3, 0);
    plc.varredura();
    EXPECT_EQ(plc.inteiro("AT", 1), 0);
    EXPECT_EQ(plc.byte("T", 1), 0);

    // A CNT with preset 2 pulsed three times counts 1, 2 and stays at 2; its done bit follows the
    // count one scan later.
    struct Passo {
        int entrada, ca, c;
    };
    const Passo pulsos[] = {{1, 1, 0}, {0, 1, 0}, {1, 2, 0}, {0, 2, 1}, {1, 2, 1}, {0, 2, 1}};
    for (const Passo& p : pulsos) {
        plc.escreve("I", 4, p.entrada);
        plc.varredura();
        EXPECT_EQ(plc.inteiro("CA", 2), p.ca);
        EXPECT_EQ(plc.byte("C", 2), p.c);
    }
    // An input that rose while the counter held its preset is counted once after the reset,
    // without a new edge.
    plc.escreve("I", 4, 1);
    plc.varredura();
    EXPECT_EQ(plc.inteiro("CA", 2), 2);
    plc.escreve("I", 5, 1);
    plc.varredura(); // reset, done bit from 0, then the held input counts
    EXPECT_EQ(plc.inteiro("CA", 2), 1);
    EXPECT_EQ(plc.byte("C", 2), 0);
    plc.escreve("I", 5, 0);
    plc.varredura();
    EXPECT_EQ(plc.inteiro("CA", 2), 1);

    // A counter number no CNT uses stays off, as in the simulation.
    EXPECT_EQ(plc.byte("C", 3), 0);
}

TEST_P(Varredura, TimersCountTimeFromTheHardwareTick) {
    if (const auto falta = korvel::teste::falta_avr(); !falta.empty()) GTEST_SKIP() << falta;
    Controlador plc(GetParam(), {});
    ASSERT_TRUE(plc.avr) << plc.erro;
    ASSERT_FALSE(plc.avr->sincrona());

    // A TON of preset 30 (units of 50/6 ms) is done 240 to 250 ms after its enable: 250 ms, or up
    // to one step of the tick earlier (units are counted at steps 7.5 or 10 ms apart). Its last
    // unit came after the start of the last scan that saw it running and before the end of the
    // one that saw it done. A program that tests the accumulator for an exact value sees every
    // value on the way.
    plc.varredura();
    plc.escreve("I", 3, 1);
    const double inicio = plc.avr->ms();
    std::vector<int> vistos;
    double feito = -1;
    double ainda_correndo = 0, esta_varredura = 0; // start of the last running scan, of this one
    const auto varreduras_antes = plc.avr->instrucoes();
    int varreduras = 0;
    while (plc.avr->ms() - inicio < 400 && feito < 0) {
        ainda_correndo = esta_varredura;
        esta_varredura = plc.avr->ms() - inicio;
        plc.varredura();
        ++varreduras;
        const int at = plc.inteiro("AT", 1);
        if (vistos.empty() || vistos.back() != at) vistos.push_back(at);
        if (plc.byte("T", 1)) {
            feito = plc.avr->ms() - inicio;
            EXPECT_EQ(at, 30);
        }
    }
    ASSERT_GE(feito, 0) << "T1 never done";
    EXPECT_GT(feito, 240.0);
    EXPECT_LT(ainda_correndo, 250.0);
    std::vector<int> todos;
    for (int v = vistos.front(); v <= 30; ++v)
        todos.push_back(v);
    EXPECT_LE(vistos.front(), 1);
    EXPECT_EQ(vistos, todos);
    // Many scans per unit: the scan does not wait for the tick.
    EXPECT_GT(varreduras, 30 * 4) << (plc.avr->instrucoes() - varreduras_antes);
}

// The chips simavr runs: atmega8, 16, 164p, 32, 644p.
INSTANTIATE_TEST_SUITE_P(Chips, Varredura, ::testing::Values(1, 7, 46, 25, 47));

} // namespace

namespace {

std::string amostra(const char* nome) {
    std::ifstream f(fs::path(KORVEL_FIRMWARE_AMOSTRAS) / nome, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

struct Quadro {
    std::vector<std::uint8_t> bytes;
    double ms; // when its first byte was written
};

// The serial bytes cut into frames: each ends with its carriage return.
std::vector<Quadro> quadros(const std::vector<korvel::ferramentas::ByteSerial>& serial) {
    std::vector<Quadro> q;
    bool novo = true;
    for (const auto& b : serial) {
        if (novo) q.push_back({{}, b.ms});
        q.back().bytes.push_back(b.valor);
        novo = b.valor == 13;
    }
    return q;
}

class Planilha : public ::testing::TestWithParam<int> {};

// The communication sheet's generated lines: a read block at AT[1]==2 and a write block at
// AT[1]==7, on a timer of preset 15 that restarts itself.
TEST_P(Planilha, FramesLeaveTheSerialLineWhenTheTimerGivesThem) {
    if (const auto falta = korvel::teste::falta_avr(); !falta.empty()) GTEST_SKIP() << falta;
    korvel::teste::PastaModelo pasta(GetParam());
    ASSERT_TRUE(pasta.monta(amostra("PLC_planilha.c"))) << pasta.erro;
    auto plc = pasta.abre();
    ASSERT_TRUE(plc) << pasta.erro;
    std::string erro;
    ASSERT_TRUE(plc->corre_ate_ms(420, erro)) << erro;

    const std::vector<std::uint8_t> leitura = {'R', 'B', 'M', 5, 2, 0xFF, 0xF8, 13};
    // M10 = 0x1234: 0xFFFF - 10 - 1 - 0x12 - 0x34 = 0xFFAE.
    const std::vector<std::uint8_t> escrita = {'W', 'B', 'M', 10, 1, 0x12, 0x34, 0xFF, 0xAE, 13};
    const auto q = quadros(plc->serial());
    ASSERT_GE(q.size(), 6u);
    // Each block adds one to the accumulator after it is sent: the write block (AT 7) comes four
    // units after the read block (AT 2, then 3), and a cycle of 15 lasts 13 units of time.
    const double unidade = 50.0 / 6;
    for (std::size_t i = 0; i < q.size(); ++i) {
        EXPECT_EQ(q[i].bytes, i % 2 ? escrita : leitura) << "frame " << i;
        if (i % 2) {
            EXPECT_NEAR(q[i].ms - q[i - 1].ms, 4 * unidade, unidade) << "frame " << i;
        } else if (i > 0) {
            EXPECT_NEAR(q[i].ms - q[i - 2].ms, 13 * unidade, unidade) << "frame " << i;
        }
    }
    // The first read block two units after start-up.
    EXPECT_NEAR(q[0].ms, 2 * unidade, unidade);
}

// An atmega8 and an atmega32.
INSTANTIATE_TEST_SUITE_P(Chips, Planilha, ::testing::Values(1, 25));

struct CasoMenu {
    int modelo;
    const char* ihm;
    int tecla_avanca;
};

class MenuIhm : public ::testing::TestWithParam<CasoMenu> {};

// An "ihm.c" of the generator's form with two screens: two texts, then a text and M5.
TEST_P(MenuIhm, ScreenOneComesUpAfterStartUpAndTheKeyStepsToScreenTwo) {
    if (const auto falta = korvel::teste::falta_avr(); !falta.empty()) GTEST_SKIP() << falta;
    const CasoMenu caso = GetParam();
    korvel::teste::PastaModelo pasta(caso.modelo);
    ASSERT_TRUE(pasta.monta(programa_teste, amostra(caso.ihm))) << pasta.erro;
    auto plc = pasta.abre();
    ASSERT_TRUE(plc) << pasta.erro;
    std::string erro;
    ASSERT_TRUE(plc->corre_ate_ms(600, erro)) << erro;
    EXPECT_EQ(plc->linha_display(0), "KORVEL          ");
    EXPECT_EQ(plc->linha_display(1), "TELA 1          ");

    plc->tecla(caso.tecla_avanca, true);
    ASSERT_TRUE(plc->corre_ate_ms(650, erro)) << erro;
    plc->tecla(caso.tecla_avanca, false);
    ASSERT_TRUE(plc->corre_ate_ms(800, erro)) << erro;
    EXPECT_EQ(plc->linha_display(0), "TELA 2          ");
    EXPECT_EQ(plc->linha_display(1), "VALOR     0     ");
}

INSTANTIATE_TEST_SUITE_P(Modelos, MenuIhm,
                         ::testing::Values(CasoMenu{21, "ihm_duas_telas.c", 11},
                                           CasoMenu{25, "ihm_duas_telas_25.c", 12}));

} // namespace
