// The rate memory M8 on the models whose program computes it at the top of every scan, held to the
// controller's values.

#include "ide/compiler/compilador.h"
#include "ide/modelos/modelos.h"
#include "ide/simulation/taxa_contador.h"
#include "ide/simulation/varredura.h"
#include "tests/simulation/casos_taxa.h"

#include <gtest/gtest.h>

#include <bit>
#include <vector>

using namespace korvel;
using namespace korvel::simulation;
using namespace korvel::simulation::teste;

namespace {

TEST(TaxaContador, FloatIntoMemoryIsTheControllersForEveryClassOfValue) {
    for (const CasoConversao& c : casos_conversao)
        EXPECT_EQ(memoria_do_float(std::bit_cast<float>(c.bits)), c.memoria) << c.nome;
}

std::vector<int> modelos_taxa() {
    std::vector<int> v;
    for (const auto& m : modelos::tabela_modelos())
        if (m.taxa_contador) v.push_back(m.numero);
    return v;
}

// One compiled program in the simulation, switched on.
struct Simulacao {
    compiler::teste::LadderProgram p;
    TabelasSimulacao t;
    MonitorMemorias monitor{t};
    editor::LiveView vista;
    Varredura s{t, monitor, p, vista};

    explicit Simulacao(int modelo, void (*monta)(compiler::teste::LadderProgram&) = nullptr) {
        p.tipo_controlador = modelo;
        if (monta) monta(p);
        const auto r = compiler::compila(p, modelo);
        EXPECT_FALSE(r.erro) << r.erro->mensagem.texto;
        s.carrega(r.expressoes, modelo);
        s.SpeedButton11Click();
    }
    void tick() {
        const auto r = s.tick();
        EXPECT_TRUE(r.mensagens.empty()) << r.mensagens.front().texto;
    }
};

TEST(TaxaContador, ThreeRowProgramSeesM8FromItsSecondScanOnEveryRateModel) {
    const std::vector<int> modelos = modelos_taxa();
    ASSERT_FALSE(modelos.empty());
    for (const int modelo : modelos) {
        SCOPED_TRACE("model " + std::to_string(modelo));
        Simulacao sim(modelo, tres_linhas);
        // M8 is computed before the rows write M4 and M10.
        sim.tick();
        EXPECT_EQ(sim.t.mem_m[8], 0);
        EXPECT_FALSE(sim.t.bits_q[1]);
        for (int v = 2; v <= 4; ++v) {
            sim.tick();
            EXPECT_EQ(sim.t.mem_m[8], 6000);
            EXPECT_EQ(sim.monitor.campo(8), "6000");
            EXPECT_TRUE(sim.t.bits_q[1]);
        }
    }
}

TEST(TaxaContador, OtherModelsLeaveM8ToTheProgram) {
    Simulacao sim(47, tres_linhas);
    for (int v = 1; v <= 3; ++v) {
        sim.tick();
        EXPECT_EQ(sim.t.mem_m[8], 0);
        EXPECT_FALSE(sim.t.bits_q[1]);
    }
}

TEST(TaxaContador, ScanStoresTheControllersM8) {
    Simulacao sim(10);
    for (const CasoTaxa& c : casos_taxa) {
        sim.monitor.escreve_valor(4, c.m4);
        sim.monitor.escreve_valor(10, c.m10);
        sim.tick();
        EXPECT_EQ(sim.t.mem_m[8], c.m8) << c.nome;
    }
    // Memories past 16 bits, which only the simulation holds: the quotient passes the long's range.
    sim.monitor.escreve_valor(4, 1);
    sim.monitor.escreve_valor(10, 1000000);
    sim.tick();
    EXPECT_EQ(sim.t.mem_m[8], 0);
}

} // namespace
