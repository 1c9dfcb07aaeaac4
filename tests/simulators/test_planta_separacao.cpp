// The box-sorting plant tick by tick, against the counts its geometry gives.

#include "simulators/crate_sorter/planta_separacao.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace korvel::simuladores;

namespace {

// The output text with the given outputs on (Q k at 2k).
std::string saidas(std::initializer_list<int> ligadas) {
    // Nine R/Q pairs start as '0'. Q k sits at index 2k - 1, so saidas({1, 6}) sets indices 1 and
    // 11; the string covers Q1 to Q9.
    std::string t(18, '0');
    for (int k : ligadas)
        t[static_cast<std::size_t>(2 * k - 1)] = '1';
    return t + "M0\r\n";
}

struct Enviado {
    int tique;
    Envio envio;
    bool operator==(const Enviado&) const = default;
};

// Tick numbers restart at 1 on each call, and any tick that asks the rejection question fails the
// test.
std::vector<Enviado> roda(PlantaSeparacao& p, int n) {
    std::vector<Enviado> r;
    for (int t = 1; t <= n; ++t) {
        const auto passo = p.passo();
        EXPECT_FALSE(passo.pergunta_rejeicao) << "tick " << t;
        for (const auto& e : passo.envios)
            r.push_back({t, e});
    }
    return r;
}

// Keeps only the sends of one item, in tick order, so one sensor's history can be compared alone.
std::vector<Enviado> so(const std::vector<Enviado>& v, const std::string& item) {
    std::vector<Enviado> r;
    for (const auto& e : v)
        if (e.envio.item == item) r.push_back(e);
    return r;
}

// A draw that always returns x. With 0.7 the next box comes out big and with 0.1 small, as the
// size test asserts before moving it.
PlantaSeparacao::Sorteio sempre(double x) {
    return [x] { return x; };
}

// Box 1 brought onto the elevator (216 ticks of the input belt), the belt then stopped.
void primeira_no_elevador(PlantaSeparacao& p) {
    p.recebe_saida(saidas({1}));
    roda(p, 216);
    p.recebe_saida(saidas({}));
}

} // namespace

TEST(PlantaSeparacao, Box1ReachesTheElevatorOnTick216AndBox2StartsFrom200) {
    PlantaSeparacao p;
    p.recebe_saida(saidas({1}));
    const auto envios = roda(p, 216);
    ASSERT_FALSE(envios.empty());
    // The last send of the 216 ticks is I7 turning on as box 1 reaches 6600. Box 2 starts at 200
    // and then gains 20 per tick.
    EXPECT_EQ(envios.back(), (Enviado{216, {"I7", "1"}}));
    EXPECT_EQ(p.caixa(1).esquerda, 6600);
    EXPECT_EQ(p.caixa_elevador(), 1);
    EXPECT_EQ(p.caixa_entrada(), 2);
    EXPECT_EQ(p.caixa(2).esquerda, 200);
    roda(p, 1);
    EXPECT_EQ(p.caixa(2).esquerda, 220);
}

TEST(PlantaSeparacao, ABigBoxHoldsBothSizeSensorsFor17TicksASmallOneSetsThemInTurn) {
    for (const bool grande : {true, false}) {
        SCOPED_TRACE(grande ? "big" : "small");
        PlantaSeparacao p(sempre(grande ? 0.7 : 0.1));
        primeira_no_elevador(p);
        ASSERT_EQ(p.caixa(2).grande, grande);
        p.recebe_saida(saidas({1}));
        int juntos = 0;
        std::vector<std::string> ordem;
        for (int t = 0; t < 280; ++t) {
            for (const auto& e : p.passo().envios)
                ordem.push_back(e.item + "=" + e.texto);
            // The bool adds 0 or 1, so this counts the ticks on which both size labels read '1'.
            juntos += p.rotulo_i(3) == '1' && p.rotulo_i(4) == '1';
        }
        if (grande) {
            EXPECT_EQ(juntos, 17);
            // A big box covers both sensors at once, so I4 turns on before I3 turns off. A small
            // one clears I3 before it reaches I4.
            EXPECT_EQ(ordem, (std::vector<std::string>{"I3=1", "I4=1", "I3=0", "I4=0"}));
        } else {
            EXPECT_EQ(juntos, 0);
            EXPECT_EQ(ordem, (std::vector<std::string>{"I3=1", "I3=0", "I4=1", "I4=0"}));
        }
    }
}

TEST(PlantaSeparacao, TheElevatorCarriesEachBoxToItsStopOnTheCountedTicks) {
    struct Caso {
        int caixa;
        int saida; // 5 down, 6 up
        int tique_sensor;
        int tique_parada;
        int topo_final;
    };
    // The elevator moves 5 per tick. Box 1 starts with its top at 3720: down gives 3720 + 5 * 406
    // = 5750 and up gives 3720 - 5 * 396 = 1740. Box 2 starts at 3705, so it takes 409 and 393
    // ticks to the same stops. Each sensor turns on two ticks before its stop.
    const std::vector<Caso> casos = {
        {1, 5, 404, 406, 5750},
        {1, 6, 394, 396, 1740},
        {2, 5, 407, 409, 5750},
        {2, 6, 391, 393, 1740},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE("box " + std::to_string(c.caixa) + " Q" + std::to_string(c.saida));
        PlantaSeparacao p;
        primeira_no_elevador(p);
        if (c.caixa == 2) {
            // Box 1 goes up and out; box 2 then comes in from the waiting place.
            p.recebe_saida(saidas({6}));
            // Q6 for 400 ticks takes box 1 to the top, and one tick of Q4 sends it out. Then 299
            // ticks of Q1 bring box 2 onto the elevator.
            roda(p, 400);
            p.recebe_saida(saidas({4}));
            roda(p, 1);
            p.recebe_saida(saidas({1}));
            roda(p, 299);
            p.recebe_saida(saidas({}));
            ASSERT_EQ(p.caixa_elevador(), 2);
        }
        // The top is taken before moving, so the check below can measure the distance travelled.
        const int topo = p.caixa(c.caixa).topo;
        p.recebe_saida(saidas({c.saida}));
        const auto envios = roda(p, 420);
        const std::string sensor = c.saida == 5 ? "I5" : "I6";
        EXPECT_EQ(so(envios, sensor), (std::vector<Enviado>{{c.tique_sensor, {sensor, "1"}}}));
        EXPECT_EQ(p.caixa(c.caixa).topo, c.topo_final);
        EXPECT_EQ(std::abs(c.topo_final - topo), 5 * c.tique_parada);
        if (c.caixa == 1 && c.saida == 6) {
            // I7: off as the box leaves 3720, the blip between 3700 and 3600, then off.
            EXPECT_EQ(so(envios, "I7"),
                      (std::vector<Enviado>{{1, {"I7", "0"}}, {6, {"I7", "1"}}, {25, {"I7", "0"}}}));
        }
    }
}

TEST(PlantaSeparacao, BothElevatorOutputsHoldTheBoxExceptOnceAtTheBottomStop) {
    PlantaSeparacao p;
    primeira_no_elevador(p);
    p.recebe_saida(saidas({5, 6}));
    roda(p, 50);
    // Both elevator outputs together leave the box at its starting top, 3720.
    EXPECT_EQ(p.caixa(1).topo, 3720);

    p.recebe_saida(saidas({5}));
    roda(p, 406);
    ASSERT_EQ(p.caixa(1).topo, 5750);
    p.recebe_saida(saidas({5, 6}));
    roda(p, 1);
    // At the bottom stop, the pair moves the box up once by one step of 5 and then holds it, with
    // I5 still '1'.
    EXPECT_EQ(p.caixa(1).topo, 5745);
    roda(p, 20);
    EXPECT_EQ(p.caixa(1).topo, 5745);
    EXPECT_EQ(p.rotulo_i(5), '1');
}

TEST(PlantaSeparacao, ThePushersPutTheBoxOnAnExitBeltWhichReturnsItAfter628Ticks) {
    PlantaSeparacao p;
    primeira_no_elevador(p);
    p.recebe_saida(saidas({5}));
    roda(p, 406);
    p.recebe_saida(saidas({7}));
    // One tick of Q7 shifts the box to 7665 on the low exit belt, and I5, no longer covered, goes
    // to "0".
    const auto empurra = p.passo();
    EXPECT_EQ(empurra.envios, (std::vector<Envio>{{"I5", "0"}}));
    EXPECT_EQ(p.caixa(1).esquerda, 7665);
    EXPECT_EQ(p.caixa_saida_baixa(), 1);

    p.recebe_saida(saidas({3}));
    roda(p, 627);
    // Q3 runs that belt at 5 per tick. On tick 628 the box is put back at the start, with left 200
    // and top 3705.
    EXPECT_EQ(p.caixa(1).esquerda, 7665 + 5 * 627);
    roda(p, 1);
    EXPECT_EQ(p.caixa(1).esquerda, 200);
    EXPECT_EQ(p.caixa(1).topo, 3705);
}

TEST(PlantaSeparacao, ABoxArrivingAtAnOccupiedElevatorIsSentBack) {
    PlantaSeparacao p;
    p.recebe_saida(saidas({1}));
    // 514 ticks of Q1 bring box 1 onto the elevator and box 2 up to it; the next tick asks the
    // question.
    roda(p, 216 + 298);
    const auto chegada = p.passo();
    ASSERT_TRUE(chegada.pergunta_rejeicao);
    EXPECT_TRUE(p.esperando_resposta());
    EXPECT_TRUE(p.passo().envios.empty()); // paused
    // The answer puts box 2 back at its start and turns Q1 off, so box 2 no longer moves. Box 1
    // stays on the elevator.
    p.responde_rejeicao();
    EXPECT_EQ(p.caixa(2).esquerda, 200);
    EXPECT_EQ(p.caixa(2).topo, 3705);
    EXPECT_FALSE(p.q(1));
    EXPECT_EQ(p.caixa_elevador(), 1);
    roda(p, 10);
    EXPECT_EQ(p.caixa(2).esquerda, 200);
}

TEST(PlantaSeparacao, TheDefaultDrawRepeatsFromOneStartToTheNext) {
    const auto tamanhos = [] {
        PlantaSeparacao p;
        std::vector<bool> r;
        // Each box in turn up and out, so the next one is drawn.
        for (int ciclo = 0; ciclo < 6; ++ciclo) {
            p.recebe_saida(saidas({1}));
            // Runs the input belt until the elevator's box reaches 6600, for at most 400 ticks.
            // The box waiting behind it has been drawn by then.
            for (int t = 0; t < 400 && p.caixa(p.caixa_elevador()).esquerda != 6600; ++t)
                p.passo();
            r.push_back(p.caixa(p.caixa_entrada()).grande);
            p.recebe_saida(saidas({6}));
            roda(p, 400);
            p.recebe_saida(saidas({4}));
            roda(p, 1);
        }
        return r;
    };
    // Two plants built with the default draw must give the same six sizes.
    EXPECT_EQ(tamanhos(), tamanhos());
}

TEST(PlantaSeparacao, ButtonsSendPressAndRelease) {
    PlantaSeparacao p;
    EXPECT_EQ(p.botao(2, true), (std::vector<Envio>{{"I2", "1"}}));
    EXPECT_EQ(p.solta_botoes(), (std::vector<Envio>{{"I2", "0"}}));
}
