// The built firmware run on a simulated chip (simavr): its timers and counters step scan by scan
// exactly as the PC simulation's do, so both agree on the same input sequence.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "firmware/pastas.h"
#include "ide/common/processo.h"
#include "ide/modelos/modelos.h"
#include "tests/support/ferramentas_avr.h"
#include "tests/support/pasta_temporaria.h"
#include "tools/simavr/controlador_avr.h"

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
    korvel::teste::PastaTemporaria tmp;
    std::unique_ptr<ControladorAvr> avr;
    std::string erro;

    explicit Controlador(int modelo) {
        auto m = *korvel::modelos::modelo(modelo);
        if (!korvel::firmware::gera_pastas(KORVEL_FIRMWARE_MODELO, tmp.caminho()).ok()) {
            erro = "generation failed";
            return;
        }
        const fs::path pasta = korvel::firmware::resolve_pasta(tmp.caminho(), m.pasta_firmware);
        std::ofstream(pasta / "PLC.c", std::ios::binary) << programa_teste;
        const auto make = korvel::executa_e_espera({"make"}, pasta);
        if (make.codigo != 0) {
            erro = make.saida;
            return;
        }
        avr = ControladorAvr::abre(pasta, m.mcu, erro);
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
    Controlador plc(GetParam());
    ASSERT_TRUE(plc.avr) << plc.erro;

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

// The chips simavr runs: atmega8, 16, 164p, 32, 644p.
INSTANTIATE_TEST_SUITE_P(Chips, Varredura, ::testing::Values(1, 7, 46, 25, 47));

} // namespace
