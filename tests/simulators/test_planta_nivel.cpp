// The level-control plant tick by tick, against the counts its geometry gives.

#include "simulators/tank_level/planta_nivel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace korvel::simuladores;
using Cor = PlantaNivel::Cor;

namespace {

// The output text with the characters of Q1..Q4 (R k at 2k - 1, Q k at 2k).
std::string saidas(const std::string& q) {
    std::string t;
    // Each character is placed after a '0' in the R slot. So "0100" becomes "00010000", and its
    // one '1' lands at index 3, the place of Q2.
    for (char c : q) {
        t += '0';
        t += c;
    }
    // The texts end in CR LF, the same way delivered texts show up in the link tests, e.g.
    // "0101\r\n".
    return t + "M0\r\n";
}

} // namespace

// With all outputs off, the first tick still reports I3 and I4 once, both as "0". After that a
// plant at rest sends nothing, and its level stays at 225.
TEST(PlantaNivel, TheFirstTickSendsTheSettledSensorsThenParkedTicksSendNothing) {
    PlantaNivel p;
    p.recebe_saida(saidas("0000"));
    EXPECT_EQ(p.passo(), (std::vector<Envio>{{"I3", "0"}, {"I4", "0"}}));
    for (int t = 0; t < 50; ++t)
        EXPECT_TRUE(p.passo().empty());
    EXPECT_EQ(p.nivel(), 225);
}

TEST(PlantaNivel, FillingPassesTheHighSensorHidesTheStreamAndStopsAt3685OnTick173) {
    PlantaNivel p;
    p.recebe_saida(saidas("0100"));
    std::vector<Envio> i3;
    int tique_i3 = 0;
    for (int t = 1; t <= 180; ++t) {
        for (const auto& e : p.passo())
            if (e.item == "I3" && e.texto == "1") {
                i3.push_back(e);
                tique_i3 = t;
            }
        // Filling raises the level by 20 per tick from 225 and caps it at 3685. 225 + 20 * 173
        // reaches that exactly, so from tick 174 on the level must hold still.
        const int esperado = std::min(225 + 20 * t, 3685);
        ASSERT_EQ(p.nivel(), esperado) << "tick " << t;
        // 4200 is the liquid's top at the starting level of 225, and the top rises by whatever the
        // level gains. For example, at tick 60 the level is 1425, so the top is 4200 - 1200 =
        // 3000.
        ASSERT_EQ(p.topo_liquido(), 4200 - (esperado - 225)) << "tick " << t;
        if (t <= 173) {
            ASSERT_EQ(p.jorro_visivel(), esperado < 2900) << "tick " << t;
            // The stream's top lags the level by one tick's 20 and sits 400 higher. At tick 1,
            // with level 245, it is 4200 - 0 - 400 = 3800. It is only checked up to tick 173,
            // while the level is still moving.
            ASSERT_EQ(p.jorro_topo(), 4200 - (esperado - 20 - 225) - 400) << "tick " << t;
        }
    }
    EXPECT_EQ(tique_i3, 128); // 2785, the first level above 2780
    // I3 goes to "1" once; the later ticks above 2780 send nothing more.
    EXPECT_EQ(i3.size(), 1u);
    EXPECT_TRUE(p.lampada_i3());
    EXPECT_TRUE(p.lampada_q2());
    EXPECT_TRUE(p.valvula_aberta());
}

TEST(PlantaNivel, PumpingStopsAt185WithTheLowSensorOn) {
    PlantaNivel p;
    p.recebe_saida(saidas("1000"));
    // The pump lowers the level by 20 per tick. The first tick reaches 205 and still only reports
    // the settled sensors. The second reaches 185, where I4 turns on and the level then stays.
    EXPECT_EQ(p.passo(), (std::vector<Envio>{{"I3", "0"}, {"I4", "0"}})); // 205
    EXPECT_EQ(p.passo(), (std::vector<Envio>{{"I4", "1"}}));              // 185
    for (int t = 0; t < 10; ++t)
        EXPECT_TRUE(p.passo().empty());
    EXPECT_EQ(p.nivel(), 185);
    EXPECT_TRUE(p.lampada_i4());
    std::vector<int> figuras;
    for (int t = 0; t < 4; ++t) {
        p.passo();
        figuras.push_back(p.figura_bomba());
    }
    EXPECT_EQ(figuras.size(), 4u);
    EXPECT_EQ(figuras[3], figuras[0]); // a cycle of three pictures
}

TEST(PlantaNivel, LampsAndLiquidColourFollowQ3AndQ4) {
    struct Caso {
        const char* q;
        Cor cor;
        bool q3, q4;
    };
    // Q3, alone or with Q4, gives light yellow. Q4 alone gives light blue, and neither gives cyan.
    // Each lamp follows only its own output.
    const std::vector<Caso> casos = {
        {"0000", Cor::ciano, false, false},
        {"0010", Cor::amarelo_claro, true, false},
        {"0001", Cor::azul_claro, false, true},
        {"0011", Cor::amarelo_claro, true, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.q);
        PlantaNivel p;
        p.recebe_saida(saidas(c.q));
        p.passo();
        EXPECT_EQ(p.cor_liquido(), c.cor);
        EXPECT_EQ(p.lampada_q3(), c.q3);
        EXPECT_EQ(p.lampada_q4(), c.q4);
    }
}

TEST(PlantaNivel, CharactersThatReadNeitherOnNorOffChangeNothing) {
    PlantaNivel p;
    p.recebe_saida(saidas("0110"));
    p.passo();
    ASSERT_TRUE(p.lampada_q2() && p.lampada_q3());
    const int nivel = p.nivel();
    // Index 1 holds 'x', index 3 the CR, and the LF falls in R3's slot, so no Q gets a '0' or '1'.
    // Each label still takes the raw character.
    p.recebe_saida("0x0\r\n"); // Q1 'x', Q2 CR, Q3 and Q4 nothing
    EXPECT_EQ(p.rotulo_q(1), "x");
    EXPECT_EQ(p.rotulo_q(2), "\r");
    EXPECT_EQ(p.rotulo_q(3), "");
    // The caption shows the CR as a space, while rotulo_q keeps the raw character.
    EXPECT_EQ(p.legenda_q(2), " ");
    for (int t = 0; t < 5; ++t)
        EXPECT_TRUE(p.passo().empty());
    // The plant must stay as "0110" left it: no sends, no change of level over five ticks, and the
    // lamps and the colour kept.
    EXPECT_EQ(p.nivel(), nivel);
    EXPECT_TRUE(p.lampada_q2());
    EXPECT_TRUE(p.lampada_q3());
    EXPECT_EQ(p.cor_liquido(), Cor::amarelo_claro);
}

TEST(PlantaNivel, ButtonsSendPressAndRelease) {
    PlantaNivel p;
    EXPECT_EQ(p.botao(1, true), (std::vector<Envio>{{"I1", "1"}}));
    EXPECT_EQ(p.botao(1, false), (std::vector<Envio>{{"I1", "0"}}));
    p.botao(2, true);
    // The input label follows the press at once, before any tick.
    EXPECT_EQ(p.rotulo_i(2), '1');
    p.passo();
    // What a new link is told: every input label as it stands.
    EXPECT_EQ(p.entradas(), (std::vector<Envio>{{"I1", "0"}, {"I2", "1"}, {"I3", "0"}, {"I4", "0"}}));
    // Only the button still held is let go, so a single I2 "0" results.
    EXPECT_EQ(p.solta_botoes(), (std::vector<Envio>{{"I2", "0"}}));
}
