// The panel model: switches, lamps, model choice, knobs and the knob picture's rotation.

#include "simulators/io_panel/painel.h"
#include "simulators/io_panel/rotacao.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace korvel::simuladores::io_panel;
using korvel::simuladores::Envio;

namespace {

// Feeds the events to switch k in order and collects the poke texts, checking that each poke goes
// to item "I" followed by k. Events that poke nothing add nothing.
std::vector<std::string> pokes_de(Painel& p, int k, const std::vector<EventoChave>& eventos) {
    std::vector<std::string> r;
    for (const EventoChave e : eventos)
        if (const auto poke = p.chave(k, e)) {
            EXPECT_EQ(poke->item, "I" + std::to_string(k));
            r.push_back(poke->texto);
        }
    return r;
}

using E = EventoChave;
using V = std::vector<std::string>;

} // namespace

// Press pokes "1" and holds; release pokes "0". A double-click after press and release pokes "1"
// and latches, and its release sends nothing. A press on a latch pokes nothing until its release
// frees it with "0". Losing the mouse acts as the release of whatever state it interrupts.
TEST(PainelChaves, SequencesOfMouseEventsGiveThePokesOfAPushButtonAndALatch) {
    const struct {
        const char* caso;
        std::vector<EventoChave> eventos;
        V pokes;
        EstadoChave fim;
    } casos[] = {
        {"press and release", {E::pressiona, E::solta}, {"1", "0"}, EstadoChave::solta},
        {"held", {E::pressiona}, {"1"}, EstadoChave::presa},
        {"double-click latches",
         {E::pressiona, E::solta, E::duplo_clique, E::solta},
         {"1", "0", "1"},
         EstadoChave::travada},
        {"click on the latched switch frees it",
         {E::pressiona, E::solta, E::duplo_clique, E::solta, E::pressiona, E::solta},
         {"1", "0", "1", "0"},
         EstadoChave::solta},
        {"latched, pressed: nothing until the release",
         {E::pressiona, E::solta, E::duplo_clique, E::solta, E::pressiona},
         {"1", "0", "1"},
         EstadoChave::travada_clique},
        {"held, deactivation releases", {E::pressiona, E::perde_mouse}, {"1", "0"}, EstadoChave::solta},
        {"a lost release of the latching click keeps the latch",
         {E::pressiona, E::solta, E::duplo_clique, E::perde_mouse},
         {"1", "0", "1"},
         EstadoChave::travada},
        {"a lost release of the freeing click frees",
         {E::pressiona, E::solta, E::duplo_clique, E::solta, E::pressiona, E::perde_mouse},
         {"1", "0", "1", "0"},
         EstadoChave::solta},
        {"released: a stray release or loss sends nothing",
         {E::solta, E::perde_mouse},
         {},
         EstadoChave::solta},
    };
    for (const auto& c : casos) {
        Painel p;
        EXPECT_EQ(pokes_de(p, 3, c.eventos), c.pokes) << c.caso;
        EXPECT_EQ(p.estado_chave(3), c.fim) << c.caso;
        // In each case the caption shows the last poke, or "0" when there was none, and the switch
        // reads pressed in every state but solta.
        EXPECT_EQ(p.legenda_entrada(3), c.pokes.empty() ? "0" : c.pokes.back()) << c.caso;
        EXPECT_EQ(p.chave_pressionada(3), c.fim != EstadoChave::solta) << c.caso;
    }
}

// A latched I7 is hidden on RV12 and shows pressed again back on RV11. Switch 9 does not exist and
// pokes nothing.
TEST(PainelChaves, ALatchedSwitchKeepsItsStateAcrossModels) {
    Painel p;
    pokes_de(p, 7, {E::pressiona, E::solta, E::duplo_clique, E::solta});
    p.seleciona(Modelo::rv12);
    EXPECT_FALSE(p.chave_visivel(7));
    EXPECT_TRUE(p.chave_visivel(6));
    p.seleciona(Modelo::rv11);
    EXPECT_TRUE(p.chave_visivel(7));
    EXPECT_TRUE(p.chave_pressionada(7));
    EXPECT_EQ(p.legenda_entrada(7), "1");
    EXPECT_FALSE(p.chave(9, E::pressiona));
}

// Characters at index 1, 3, 5 and 7 drive Q1..Q4. A shorter text leaves lamps past its end as they
// were, and a lamp changes only on '0' or '1'.
TEST(PainelLampadas, EachLampChangesOnlyOnItsOwnZeroOrOne) {
    Painel p;
    p.recebe_saida("01010101\r\n");
    for (int q = 1; q <= 4; ++q)
        EXPECT_TRUE(p.lampada_acesa(q)) << q;
    // Ends after character 6: Q1..Q3 follow it, Q4 stays.
    p.recebe_saida("000000");
    EXPECT_FALSE(p.lampada_acesa(1));
    EXPECT_FALSE(p.lampada_acesa(3));
    EXPECT_TRUE(p.lampada_acesa(4));
    // A short text with the line break where Q2 stands.
    p.recebe_saida("01\r\n");
    EXPECT_TRUE(p.lampada_acesa(1));
    EXPECT_FALSE(p.lampada_acesa(2));
}

// Q5 and Q6, at index 9 and 11, are read only while RV12 is selected; on RV11 the same text leaves
// Q5 unlit.
TEST(PainelLampadas, Rv12ReadsQ5AndQ6AndOtherModelsIgnoreThem) {
    Painel p;
    p.recebe_saida("000000000100");
    EXPECT_FALSE(p.lampada_acesa(5));
    EXPECT_FALSE(p.lampadas_q56_visiveis());
    p.seleciona(Modelo::rv12);
    EXPECT_TRUE(p.lampadas_q56_visiveis());
    p.recebe_saida("000000000110");
    EXPECT_TRUE(p.lampada_acesa(5));
    EXPECT_FALSE(p.lampada_acesa(6));
    // Cut before character 12: Q6 keeps its state, no lit flash.
    p.recebe_saida("00000000011");
    EXPECT_FALSE(p.lampada_acesa(6));
    p.seleciona(Modelo::rv13);
    EXPECT_FALSE(p.lampadas_q56_visiveis());
    // Selecting RV12 again shows them unlit until the next text.
    p.seleciona(Modelo::rv12);
    // Q5 was lit before leaving RV12 and is unlit on return.
    EXPECT_FALSE(p.lampada_acesa(5));
}

// For each model the test checks the mark's top, I7 and I8 only on RV11, Q5 and Q6 only on RV12,
// knobs on RV12 and RV13, and displays only on RV13.
TEST(PainelModelo, SelectionShowsTheModelsPartsAndPlacesTheMark) {
    const struct {
        Modelo m;
        int marca;
        bool i7;
        bool q56;
        bool analogicas;
        bool displays;
    } casos[] = {
        {Modelo::rv11, 2430, true, false, false, false},
        {Modelo::rv12, 1980, false, true, true, false},
        {Modelo::rv13, 1485, false, false, true, true},
    };
    for (const auto& c : casos) {
        Painel p;
        p.seleciona(c.m);
        EXPECT_EQ(topo_marca(c.m), c.marca);
        EXPECT_EQ(p.chave_visivel(7), c.i7);
        EXPECT_EQ(p.chave_visivel(8), c.i7);
        EXPECT_EQ(p.lampadas_q56_visiveis(), c.q56);
        EXPECT_EQ(p.analogicas_visiveis(), c.analogicas);
        EXPECT_EQ(p.displays_visiveis(), c.displays);
    }
    // The panel's input items in the order it lists them, knobs first.
    EXPECT_EQ(itens_entrada_painel(), (V{"M15", "M16", "I1", "I2", "I3", "I4", "I5", "I6", "I7", "I8"}));
}

// Before any selection a knob sits at angulo_carga. Selecting a knob model puts both knobs at
// value 4, angle 9.2, field "4.00" and an empty caption, with no poke; on RV11 a press is refused.
TEST(PainelModelo, SelectingAModelWithKnobsResetsThemAndPokesNothing) {
    Painel p;
    EXPECT_DOUBLE_EQ(p.botao(1).angulo, angulo_carga);
    p.seleciona(Modelo::rv12);
    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(p.botao(i).valor, 4);
        EXPECT_DOUBLE_EQ(p.botao(i).angulo, 9.2);
        EXPECT_EQ(p.campo_ma(i), "4.00");
        EXPECT_EQ(p.legenda_botao(i), "");
    }
    // Knobs do not turn on RV11.
    Painel q;
    EXPECT_FALSE(q.pressiona_botao(1, BotaoMouse::esquerdo));
}

namespace {

// Raw value after each pass of a hold from the selection state.
std::vector<int> segura(BotaoMouse b, int passes) {
    BotaoAnalogico k;
    reinicia(k);
    std::vector<int> r{k.valor};
    for (int i = 0; i < passes; ++i) {
        passe(k, b);
        r.push_back(k.valor);
    }
    return r;
}

} // namespace

// Pass 1 goes from 4 to 5, passes 2..5 hold it, and passes 6..30 add one each. After that the
// steps are eleven (41, 52, ..., 943, 954), except that pass 115 reaches only 955, and the value
// is held at 1000 from pass 160.
TEST(BotaoAnalogicoPasses, LeftHoldRisesOnePausesThenOneThenElevenUpTo1000) {
    const auto v = segura(BotaoMouse::esquerdo, 200);
    const struct {
        int passe;
        int valor;
    } casos[] = {{1, 5},   {2, 5},     {5, 5},     {6, 6},     {30, 30},    {31, 41},
                 {32, 52}, {113, 943}, {114, 954}, {115, 955}, {160, 1000}, {200, 1000}};
    for (const auto& c : casos)
        EXPECT_EQ(v[c.passe], c.valor) << "pass " << c.passe;
}

// From value 4, a right hold drops once to 3 and stays there for all 40 passes.
TEST(BotaoAnalogicoPasses, RightHoldFromTheSelectionStateStopsAtTheAngleLimit) {
    const auto v = segura(BotaoMouse::direito, 40);
    EXPECT_EQ(v[1], 3);
    EXPECT_EQ(v[6], 3);
    EXPECT_EQ(v[40], 3);
}

// From angulo_maximo and 1000 the right hold falls as the left rises: 999 for passes 1..5, one
// down per pass to 974 at pass 30, 963 at pass 31, and 0 by pass 200. The angle ends at or below
// angulo_minimo.
TEST(BotaoAnalogicoPasses, RightHoldFromTheTopFallsMirroredAndStopsAtZero) {
    BotaoAnalogico k{angulo_maximo, 1000, 0};
    std::vector<int> v{k.valor};
    for (int i = 0; i < 200; ++i) {
        passe(k, BotaoMouse::direito);
        v.push_back(k.valor);
    }
    EXPECT_EQ(v[1], 999);
    EXPECT_EQ(v[5], 999);
    EXPECT_EQ(v[6], 998);
    EXPECT_EQ(v[30], 974);
    EXPECT_EQ(v[31], 963);
    EXPECT_EQ(v[200], 0);
    EXPECT_LE(k.angulo, angulo_minimo);
}

// Resetting the pass counter stands for a new press. Each first step adds one, 998 to 999 to 1000,
// then stays at 1000, while the angle remains angulo_maximo.
TEST(BotaoAnalogicoPasses, AtTheAngleLimitEachPressStillAddsTheFirstStep) {
    BotaoAnalogico k{angulo_maximo, 998, 0};
    for (int valor : {999, 1000, 1000}) {
        k.passe = 0;
        passe(k, BotaoMouse::esquerdo);
        EXPECT_EQ(k.valor, valor);
        EXPECT_DOUBLE_EQ(k.angulo, angulo_maximo);
    }
}

// A left press on knob 2 pokes M16 "5" and shows "4.08" on that knob only. A pass pokes only when
// the value changes, so passes 2..5 send nothing and pass 6 sends "6"; after solta_botao, passes
// do nothing.
TEST(BotaoAnalogicoPasses, PanelPokesChangedCaptionsAndShowsTheCurrent) {
    Painel p;
    p.seleciona(Modelo::rv13);
    const auto primeiro = p.pressiona_botao(2, BotaoMouse::esquerdo);
    ASSERT_TRUE(primeiro);
    EXPECT_EQ(*primeiro, (Envio{"M16", "5"}));
    EXPECT_EQ(p.campo_ma(2), "4.08");
    EXPECT_EQ(p.campo_ma(1), "4.00");
    // Passes 2..5 change nothing: no poke.
    for (int i = 2; i <= 5; ++i)
        EXPECT_FALSE(p.passo_botao(2));
    EXPECT_EQ(p.passo_botao(2), (Envio{"M16", "6"}));
    p.solta_botao();
    EXPECT_FALSE(p.passo_botao(2));
    // A right press on the other knob at its floor: 3, then the same caption is not poked again.
    EXPECT_EQ(p.pressiona_botao(1, BotaoMouse::direito), (Envio{"M15", "3"}));
    for (int i = 2; i <= 40; ++i)
        EXPECT_FALSE(p.passo_botao(1));
    EXPECT_EQ(p.campo_ma(1), "4.05");
}

// Displays are read on tick from groups M17 and M18: M17 = 500 gives "12.00" and M18 = 0 gives
// "4.00". A later text with only M1 leaves the shown value at "12.00".
TEST(PainelDisplays, TimerReadsM17AndM18AndKeepsThemOnAShortText) {
    Painel p;
    std::string t(200, '0');
    for (int k = 1; k <= 18; ++k)
        t += "M" + std::to_string(k == 17 ? 500 : 0);
    p.recebe_saida(t + "\r\n");
    p.tick();
    EXPECT_EQ(p.display_saida(1), "12.00");
    EXPECT_EQ(p.display_saida(2), "4.00");
    p.recebe_saida(std::string(200, '0') + "M1");
    p.tick();
    EXPECT_EQ(p.display_saida(1), "12.00");
}

namespace {

// A marker pixel at `dx, dy` from the source centre, turned; where it lands in the destination.
std::pair<int, int> gira_marcador(int lado, int dx, int dy, double angulo) {
    // Draws one marker on a white source of side lado and rotates it into a zeroed destination. It
    // returns the marker's offset from the centre and expects to find the marker exactly once.
    constexpr std::uint32_t fundo = 0xffffffff, marca = 0xff0000ff;
    Imagem origem(lado, lado, fundo);
    origem.define(lado / 2 + dx, lado / 2 + dy, marca);
    Imagem destino(lado, lado, 0);
    bmp_rotate(origem, destino, angulo);
    int achados = 0;
    std::pair<int, int> onde{-1, -1};
    for (int y = 0; y < lado; ++y)
        for (int x = 0; x < lado; ++x)
            if (destino.pixel(x, y) == marca) {
                ++achados;
                onde = {x - lado / 2, y - lado / 2};
            }
    EXPECT_EQ(achados, 1);
    return onde;
}

} // namespace

// With y growing downwards, a quarter turn carries (10, 0) to (0, −10) and (0, −10) to (−10, 0),
// and angle 0 leaves the marker in place. Both an even and an odd side are checked.
TEST(RotacaoBotao, AQuarterTurnMovesAMarkerAQuarterRound) {
    constexpr double quarto = 3.14159265359 / 2;
    for (int lado : {40, 41}) {
        // Right of the centre, turned a quarter: up (y grows downwards).
        EXPECT_EQ(gira_marcador(lado, 10, 0, quarto), (std::pair{0, -10})) << lado;
        EXPECT_EQ(gira_marcador(lado, 0, -10, quarto), (std::pair{-10, 0})) << lado;
        EXPECT_EQ(gira_marcador(lado, 10, 0, 0), (std::pair{10, 0})) << lado;
    }
}

TEST(RotacaoBotao, CoversTheDiscAndSkipsPointsOutsideTheSource) {
    for (int lado : {40, 41}) {
        Imagem origem(lado, lado, 0xffffffff);
        Imagem destino(lado, lado, 0);
        bmp_rotate(origem, destino, 1.0);
        // Half sides 19 and 20. After a turn of one radian, the point n right of the centre is
        // drawn, while the corner at (−n, −n) comes from outside the source and stays 0.
        const int n = lado == 40 ? 19 : 20;
        // The whole square of half side n is drawn; corners of the disc's square come from points
        // inside the source.
        EXPECT_EQ(destino.pixel(lado / 2 + n, lado / 2), 0xffffffffu) << lado;
        EXPECT_EQ(destino.pixel(lado / 2 - n, lado / 2 - n), 0u) << lado; // turned out of the source
        if (lado == 40) {
            EXPECT_EQ(destino.pixel(0, 0), 0u);
        }
    }
    // A small source inside a bigger destination: outside points are left alone.
    Imagem pequena(5, 5, 0xffffffff);
    Imagem grande(41, 41, 7);
    bmp_rotate(pequena, grande, 0.3);
    EXPECT_EQ(grande.pixel(20, 20), 0xffffffffu);
    EXPECT_EQ(grande.pixel(0, 20), 7u);
}
