// The rate memory M8 on the chip: the firmware's own build run on simavr gives the values the
// simulation is held to (tests/simulation/casos_taxa.h), and on every rate model the simulation
// and the chip agree scan by scan.

#include "ide/compiler/compilador.h"
#include "ide/modelos/modelos.h"
#include "tests/diferencial/bancada.h"
#include "tests/simulation/casos_taxa.h"

#include <gtest/gtest.h>

#include <map>

using namespace korvel;
using namespace korvel::teste;
using namespace korvel::simulation::teste;

namespace {

// Keeps one bench per model in a function-local static map. Each bench is built on its first
// request and reused by every later test in the run. A failed construction stays in the bench's
// erro(), which every caller checks through PREPARA_BANCADA.
BancadaDiferencial& bancada(int modelo) {
    static std::map<int, std::unique_ptr<BancadaDiferencial>> bancadas;
    auto& b = bancadas[modelo];
    if (!b) b = std::make_unique<BancadaDiferencial>(modelo);
    return *b;
}

// Written as a macro because GTEST_SKIP and ASSERT_TRUE return only from the function they appear
// in, which must be the test body itself. The do/while(0) makes the macro one statement.
#define PREPARA_BANCADA(b)                                                                                   \
    do {                                                                                                     \
        if ((b).erro().find("not installed") != std::string::npos) GTEST_SKIP() << (b).erro();               \
        ASSERT_TRUE((b).erro().empty()) << (b).erro();                                                       \
    } while (0)

// The model that the first two tests assemble on.
constexpr int primeiro_modelo_taxa = 10;

TEST(TaxaContadorNoChip, FloatIntoMemoryIsTheTablesConversion) {
    BancadaDiferencial& b = bancada(primeiro_modelo_taxa);
    PREPARA_BANCADA(b);
    // The generated line "M[8]=contador;", fed with a float by its bits: M1 the high half, M2 the low.
    const std::vector<std::string> fonte = {
        "#include \"firmware.h\"",
        "float contador;",
        "extern timerplc_init(void)",
        "{",
        "}",
        "extern programa(void)",
        "{",
        "{ union { unsigned long u; float f; } x;",
        "x.u = ((unsigned long)(unsigned)M[1] << 16) | (unsigned)M[2];",
        "contador = x.f; }",
        "M[8]=contador;",
        "}",
    };
    std::string erro;
    auto plc = b.monta(fonte, erro);
    ASSERT_TRUE(plc) << erro;
    // Each case's 32 bits are split into a high half for M1 and a low half for M2. The halves are
    // cast to int16_t so values above 0x7fff keep their bit pattern.
    for (const CasoConversao& c : casos_conversao) {
        plc->escreve_inteiro("M", 1, static_cast<std::int16_t>(c.bits >> 16));
        plc->escreve_inteiro("M", 2, static_cast<std::int16_t>(c.bits & 0xffff));
        // Each scan runs programa() once, which rebuilds the float and converts it into M8.
        ASSERT_TRUE(plc->varredura(erro)) << erro;
        EXPECT_EQ(plc->inteiro("M", 8), c.memoria) << c.nome;
    }
}

TEST(TaxaContadorNoChip, GeneratedRateLinesGiveTheTablesM8) {
    BancadaDiferencial& b = bancada(primeiro_modelo_taxa);
    PREPARA_BANCADA(b);
    // The name of this test holds that even an empty program's compiled lines carry the rate lines
    // whose M8 is checked here.
    const auto c = compiler::compila(editor::LadderProgram{}, b.modelo());
    ASSERT_FALSE(c.erro) << c.erro->mensagem.texto;
    std::string erro;
    auto plc = b.monta(c.linhas_plc, erro);
    ASSERT_TRUE(plc) << erro;
    for (const CasoTaxa& caso : casos_taxa) {
        // M4 and M10 are inputs written before the scan, and M8 is read after it.
        plc->escreve_inteiro("M", 4, caso.m4);
        plc->escreve_inteiro("M", 10, caso.m10);
        ASSERT_TRUE(plc->varredura(erro)) << erro;
        EXPECT_EQ(plc->inteiro("M", 8), caso.m8) << caso.nome;
    }
}

TEST(TaxaContadorNoChip, ThreeRowProgramAgreesWithTheSimulationOnEveryRateModel) {
    // Only models whose table entry sets taxa_contador are tested, each on its own cached bench.
    for (const auto& m : modelos::tabela_modelos()) {
        if (!m.taxa_contador) continue;
        SCOPED_TRACE("model " + std::to_string(m.numero) + " (" + std::string(m.mcu) + ")");
        BancadaDiferencial& b = bancada(m.numero);
        PREPARA_BANCADA(b);
        editor::LadderProgram p;
        p.tipo_controlador = m.numero;
        tres_linhas(p);
        const auto c = compiler::compila(p, m.numero);
        ASSERT_FALSE(c.erro) << c.erro->mensagem.texto;
        std::string erro;
        auto plc = b.monta(c.linhas_plc, erro);
        ASSERT_TRUE(plc) << erro;
        // The PC simulation is built from the same program and compiled expressions. It ticks once
        // per chip scan, and both must stay in step.
        SimulacaoPc sim(p, c.expressoes, m.numero);
        for (int v = 1; v <= 5; ++v) {
            SCOPED_TRACE("scan " + std::to_string(v));
            ASSERT_TRUE(plc->varredura(erro)) << erro;
            const auto r = sim.s.tick();
            ASSERT_TRUE(r.mensagens.empty()) << r.mensagens.front().texto;
            // The chip computes M8 before the rows that write M4 and M10: Q1 from the second scan.
            EXPECT_EQ(plc->byte("Q", 1), v >= 2 ? 1 : 0);
            EXPECT_EQ(plc->inteiro("M", 8), v >= 2 ? 6000 : 0);
            // Besides the fixed values above, the simulation's Q1 and M8 must equal the chip's on
            // every scan.
            EXPECT_EQ(sim.t.bits_q[1] ? 1 : 0, plc->byte("Q", 1));
            EXPECT_EQ(sim.t.mem_m[8], plc->inteiro("M", 8));
        }
    }
}

} // namespace
