// The box-filling plant tick by tick, against the counts its geometry gives.

#include "simulators/crate_filler/planta_enchimento.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace korvel::simuladores;

namespace {

// The output text with Q1..Q4 set, as Korvel1 publishes it (R k at 2k - 1, Q k at 2k).
std::string saidas(bool q1, bool q2, bool q3, bool q4) {
    std::string t;
    for (bool q : {q1, q2, q3, q4}) {
        t += '0';
        t += q ? '1' : '0';
    }
    return t + "M0\r\n";
}

struct Envios {
    int tique;
    Envio envio;
    bool operator==(const Envios&) const = default;
};

// Runs `n` ticks and lists what was sent, tick by tick (ticks counted from 1 after `desde`).
std::vector<Envios> roda(PlantaEnchimento& p, int n, int desde = 0) {
    std::vector<Envios> r;
    for (int t = 1; t <= n; ++t) {
        const auto passo = p.passo();
        EXPECT_FALSE(passo.pergunta_derrame) << "tick " << desde + t;
        for (const auto& e : passo.envios)
            r.push_back({desde + t, e});
    }
    return r;
}

} // namespace

TEST(PlantaEnchimento, TheConveyorCarriesABoxPastBothSensorsAndBringsANewOneAt169) {
    PlantaEnchimento p;
    p.recebe_saida(saidas(false, false, false, true));
    const auto envios = roda(p, 168);
    // I4 is set when the box passes 4080 (tick 61) and sent on the next tick; off past 6500.
    EXPECT_EQ(envios, (std::vector<Envios>{{62, {"I4", "1"}}, {110, {"I4", "0"}}}));
    EXPECT_EQ(p.caixa_esquerda(), 1080 + 50 * 168);
    p.passo();
    EXPECT_EQ(p.caixa_esquerda(), -1000);
    EXPECT_EQ(p.conteudo_altura(), 15);
    EXPECT_EQ(p.conteudo_topo(), 4740);
}

TEST(PlantaEnchimento, AStoppedBoxFillsIn249TicksWithOneBoxFullPoke) {
    PlantaEnchimento p;
    p.recebe_saida(saidas(false, false, false, true));
    roda(p, 70);
    ASSERT_EQ(p.caixa_esquerda(), 4580);
    p.recebe_saida(saidas(false, false, true, false));
    const auto envios = roda(p, 249, 70);
    EXPECT_EQ(envios, (std::vector<Envios>{{70 + 229, {"I3", "1"}}}));
    EXPECT_EQ(p.conteudo_altura(), 762);
    EXPECT_EQ(p.conteudo_topo(), 4740 - 747);
    EXPECT_TRUE(p.luz_i3());
    EXPECT_TRUE(p.jorro_visivel());
    // Nothing spilled while it filled; the tick that passed 760 already overflows.
    EXPECT_EQ(p.derrame_altura(), 18);

    // Full, with the filler still open: the overflow runs onto the floor.
    roda(p, 1, 319);
    EXPECT_EQ(p.conteudo_altura(), 762);
    EXPECT_EQ(p.derrame_altura(), 21);
}

TEST(PlantaEnchimento, TheSpillAlarmComesAtTick262OkResetsAndCancelRepeats) {
    PlantaEnchimento p;
    p.recebe_saida(saidas(false, false, true, false)); // filler open, no box under it
    EXPECT_TRUE(roda(p, 261).empty());
    EXPECT_EQ(p.derrame_altura(), 15 + 3 * 261);

    auto passo = p.passo();
    ASSERT_TRUE(passo.pergunta_derrame);
    EXPECT_TRUE(p.esperando_resposta());
    // Paused while the box is open.
    EXPECT_FALSE(p.passo().pergunta_derrame);
    EXPECT_EQ(p.derrame_altura(), 15 + 3 * 262);

    // Cancel changes nothing: asked again on the next tick.
    EXPECT_TRUE(p.responde_derrame(false).envios.empty());
    EXPECT_TRUE(p.passo().pergunta_derrame);

    p.responde_derrame(true);
    EXPECT_EQ(p.derrame_altura(), 15);
    EXPECT_EQ(p.derrame_topo(), 6990);
    EXPECT_EQ(p.caixa_esquerda(), 1080);
    EXPECT_FALSE(p.q(3)); // until the next output text
    EXPECT_TRUE(roda(p, 100).empty());
    EXPECT_EQ(p.derrame_altura(), 15);
}

TEST(PlantaEnchimento, OkAfterAnOverflowTakesTheBoxPresentSensorBackToZero) {
    PlantaEnchimento p;
    p.recebe_saida(saidas(false, false, false, true));
    roda(p, 70); // box at 4580, I4 sent as "1"
    p.recebe_saida(saidas(false, false, true, false));
    int tique = 0;
    while (!p.passo().pergunta_derrame)
        ASSERT_LT(++tique, 1000);
    const auto depois = p.responde_derrame(true);
    // The rest of that step sends the reset box's sensor.
    EXPECT_EQ(depois.envios, (std::vector<Envio>{{"I4", "0"}}));
    EXPECT_FALSE(p.luz_i4());
}

TEST(PlantaEnchimento, SteadyTicksSendNothing) {
    PlantaEnchimento p;
    EXPECT_TRUE(roda(p, 100).empty());
    p.recebe_saida(saidas(true, true, false, false));
    EXPECT_TRUE(roda(p, 100).empty());
    EXPECT_TRUE(p.q(1) && p.q(2));
    EXPECT_EQ(p.caixa_esquerda(), 1080);
}

TEST(PlantaEnchimento, RollersTurnOnceIn12Ticks) {
    PlantaEnchimento p;
    p.recebe_saida(saidas(false, false, false, true));
    std::vector<int> figuras;
    for (int t = 0; t < 13; ++t) {
        p.passo();
        figuras.push_back(p.figura_rolos());
    }
    EXPECT_EQ(figuras, (std::vector<int>{1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 4, 1}));
}

TEST(PlantaEnchimento, OutputsTakeOnlyZeroOrOne) {
    PlantaEnchimento p;
    p.recebe_saida("01010101\r\n");
    EXPECT_TRUE(p.q(1) && p.q(2) && p.q(3) && p.q(4));
    p.recebe_saida("00x\r\n"); // Q1 off; Q2 reads CR, Q3 and Q4 are missing: kept
    EXPECT_FALSE(p.q(1));
    EXPECT_TRUE(p.q(2) && p.q(3) && p.q(4));
}

TEST(PlantaEnchimento, ButtonsSendPressAndReleaseAndAreLetGoWhenTheWindowIsLeft) {
    PlantaEnchimento p;
    EXPECT_EQ(p.botao(1, true), (std::vector<Envio>{{"I1", "1"}}));
    EXPECT_TRUE(p.botao(1, true).empty());
    EXPECT_EQ(p.botao(1, false), (std::vector<Envio>{{"I1", "0"}}));
    p.botao(2, true);
    EXPECT_EQ(p.solta_botoes(), (std::vector<Envio>{{"I2", "0"}}));
    EXPECT_TRUE(p.solta_botoes().empty());
}
