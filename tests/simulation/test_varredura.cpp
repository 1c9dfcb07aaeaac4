// The simulation scan, tick by tick, on programs compiled by the real compiler core.

#include "ide/compiler/compilador.h"
#include "ide/modelos/limites.h"
#include "ide/simulation/varredura.h"
#include "tests/compiler/construtor.h"
#include "tests/simulation/casos_set_reset.h"
#include "tests/simulation/texto_saida.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace korvel;
using namespace korvel::simulation;
using namespace korvel::compiler::teste;
using korvel::simulation::teste::texto_saida;

namespace {

// Keeps every text the scan publishes, in order, so a test can look at the growing intermediate
// texts as well as the last one.
struct Publicacao : SaidaPublicacao {
    std::vector<std::string> textos;
    void publica(std::string_view t) override { textos.emplace_back(t); }
    const std::string& ultimo() const { return textos.back(); }
};

// Members are declared in the order the scan needs them: Varredura s is built on the tables,
// monitor, program, view and publisher declared before it.
class Varre : public ::testing::Test {
protected:
    LadderProgram p;
    TabelasSimulacao t;
    MonitorMemorias monitor{t};
    editor::LiveView vista;
    Publicacao pub;
    Varredura s{t, monitor, p, vista, &pub};
    // Model 47 (an ATmega644P) holds every operand range the simulation knows.
    int modelo = 47;

    // Compiles p for the current modelo and loads the expressions into the scan; a compile error
    // ends the test with the compiler's message.
    void compila() {
        const auto r = compiler::compila(p, modelo);
        ASSERT_FALSE(r.erro) << r.erro->mensagem.texto;
        s.carrega(r.expressoes, modelo);
    }
    // The first click must report both that the simulation switched on and that its timer should
    // start; later tests rely on this state.
    void liga() {
        compila();
        const Comutacao c = s.SpeedButton11Click();
        ASSERT_TRUE(c.ligou);
        ASSERT_TRUE(c.inicia_timer);
    }
    // Every tick in these tests is expected to run; a tick after switching off is checked through
    // s.tick directly instead.
    ResultadoVarredura tick() {
        auto r = s.tick();
        EXPECT_TRUE(r.executou);
        return r;
    }
    void ticks(int n) {
        for (int i = 0; i < n; ++i)
            tick();
    }
    // Writes a memory the way a user or a poke does: through its monitor field.
    void memoria(int n, int v) { monitor.escreve_valor(n, v); }
};

// The coil follows the input in the same tick. The published text lags one tick, because it is
// built before that tick's change shows: character 1 reads '0' first and '1' after the next tick.
TEST_F(Varre, InputDrivesOutputAndThePublishedTextFollowsOneTickLater) {
    linha(p, 1, {"I1", "-", "-", "-", "-", "-", "Q1"});
    liga();
    t.bits_i[1] = true; // a poke on "I1"
    auto r = tick();
    EXPECT_TRUE(r.mensagens.empty());
    EXPECT_TRUE(t.bits_q[1]);
    EXPECT_TRUE(vista.marcador(1, 1));
    EXPECT_TRUE(vista.marcador(7, 1));
    // One tick publishes 200 texts. The first 100 grow by two characters per R/Q pair up to 200
    // characters, and the rest append "M" groups until the last reaches 400.
    ASSERT_EQ(pub.textos.size(), 200u);
    // Growing: two characters per R/Q pair, then one "M" group at a time.
    EXPECT_EQ(pub.textos[0].size(), 2u);
    EXPECT_EQ(pub.textos[99].size(), 200u);
    EXPECT_EQ(pub.ultimo().size(), 400u);
    EXPECT_EQ(pub.ultimo()[1], '0');

    pub.textos.clear();
    tick();
    EXPECT_EQ(pub.ultimo()[1], '1');
    // texto_saida rebuilds the expected full text from the tables alone, so the published text
    // must carry nothing but table state.
    EXPECT_EQ(pub.ultimo(), texto_saida(t));

    t.bits_i[1] = false;
    tick();
    EXPECT_FALSE(t.bits_q[1]);
    EXPECT_FALSE(vista.marcador(1, 1));
    EXPECT_FALSE(vista.marcador(7, 1));
}

TEST_F(Varre, NegativeMemoriesArePublishedWithTheirSign) {
    linha(p, 1, {"I1", "-", "-", "-", "-", "-", "Q1"});
    liga();
    memoria(3, -12);
    tick();
    // Characters from 200 onward are the memory groups, M1 first; M3 shows its minus sign, "M-12".
    EXPECT_EQ(pub.ultimo().substr(200, 12), "M0M0M-12M0M0");
}

// Q1's own contact on row 2 is joined in parallel with I1 by the vertical link at cell (1,1), so
// Q1 stays on after I1 drops until /I2 opens.
TEST_F(Varre, SealInHoldsUntilTheStopContactOpens) {
    linha(p, 1, {"I1", "/I2", "-", "-", "-", "-", "Q1"});
    linha(p, 2, {"Q1", "", "", "", "", "", ""});
    p.celula(1, 1).ligacao_vertical = true;
    liga();
    tick();
    EXPECT_FALSE(t.bits_q[1]);
    t.bits_i[1] = true;
    tick();
    EXPECT_TRUE(t.bits_q[1]);
    t.bits_i[1] = false;
    ticks(3);
    EXPECT_TRUE(t.bits_q[1]);
    EXPECT_TRUE(vista.marcador(1, 2));
    t.bits_i[2] = true;
    tick();
    EXPECT_FALSE(t.bits_q[1]);
    // The closed contact shows its operand's state, not power flow.
    EXPECT_TRUE(vista.marcador(2, 1));
}

// Each tick adds 6 to the accumulator: 6, 12, 18, 24, 30. The done bit is set on the fifth tick,
// when the accumulator reaches the preset of 30.
TEST_F(Varre, TimerCountsSixPerTickAndResetsWithItsEnable) {
    linha(p, 1, {"I1", "-", "-", "-", "-", "-", "T1|PT 30"});
    linha(p, 2, {"T1", "-", "-", "-", "-", "-", "Q1"});
    liga();
    EXPECT_EQ(t.preset_t[1], 30);
    t.bits_i[1] = true;
    const int esperado[] = {6, 12, 18, 24, 30};
    for (int i = 0; i < 5; ++i) {
        tick();
        EXPECT_EQ(t.acum_t[1], esperado[i]);
        EXPECT_EQ(vista.texto_at[1], "AT " + std::to_string(esperado[i]));
        EXPECT_EQ(t.bits_t[1], i == 4) << "tick " << i + 1;
    }
    tick(); // the contact on T1 sees the done bit from the next scan on
    EXPECT_TRUE(t.bits_q[1]);
    EXPECT_EQ(t.acum_t[1], 30);
    // Dropping the enable clears the accumulator, the done bit and the "AT" text in that same
    // tick.
    t.bits_i[1] = false;
    tick();
    EXPECT_EQ(t.acum_t[1], 0);
    EXPECT_FALSE(t.bits_t[1]);
    EXPECT_EQ(vista.texto_at[1], "AT 0");
}

// With preset 0 the first enabled tick sets the done bit while the accumulator still reads 0;
// "T01" names the same timer as "T1".
TEST_F(Varre, TimerWithPresetZeroIsDoneOnItsFirstTick) {
    linha(p, 1, {"I1", "-", "-", "-", "-", "-", "T01|PT 0"});
    liga();
    t.bits_i[1] = true;
    tick();
    EXPECT_TRUE(t.bits_t[1]);
    EXPECT_EQ(vista.texto_at[1], "AT 0");
}

// The preset is read from M5. After the first tick it is 12 and the accumulator 6; the second tick
// reaches 12 and sets the done bit.
TEST_F(Varre, MemoryPresetFollowsItsMemoryOnTheNextTick) {
    linha(p, 1, {"I1", "-", "-", "-", "-", "-", "T2|PTM[5]"});
    liga();
    memoria(5, 12);
    t.bits_i[1] = true;
    tick();
    EXPECT_EQ(t.preset_t[1], 12);
    tick();
    EXPECT_TRUE(t.bits_t[2]);
    EXPECT_EQ(t.acum_t[2], 12);
    // A preset raised above the accumulator: counting goes on, the done bit clears only with the
    // enable (the firmware's rule).
    memoria(5, 20);
    // Preset raised to 20: the accumulator goes 12 to 18 to 20, and the done bit stays set.
    // Lowered to 6, the accumulator drops straight to 6.
    tick();
    EXPECT_EQ(t.acum_t[2], 18);
    EXPECT_TRUE(t.bits_t[2]);
    tick();
    EXPECT_EQ(t.acum_t[2], 20);
    memoria(5, 6);
    tick();
    EXPECT_EQ(t.acum_t[2], 6);
}

// Each rising edge of I1 adds one to the accumulator, up to the preset of 2; I2 drives the reset
// coil CR1.
TEST_F(Varre, CounterCountsEdgesUpToItsPresetAndResets) {
    linha(p, 1, {"I1", "-", "-", "-", "-", "-", "C1|CP 2"});
    linha(p, 2, {"I2", "-", "-", "-", "-", "-", "CR1"});
    liga();
    EXPECT_EQ(t.preset_c[1], 2);
    auto pulso = [&] {
        t.bits_i[1] = true;
        tick();
        t.bits_i[1] = false;
        tick();
    };
    // A pulse is one tick high, then one tick low, so each call is exactly one rising edge.
    pulso();
    EXPECT_EQ(t.acum_c[1], 1);
    EXPECT_EQ(vista.texto_ca[1], "CA 1");
    t.bits_i[1] = true;
    tick();
    EXPECT_EQ(t.acum_c[1], 2);
    EXPECT_FALSE(t.bits_c[1]); // the done bit follows one tick later
    tick();
    EXPECT_TRUE(t.bits_c[1]);
    t.bits_i[1] = false;
    tick();
    // A further edge at the preset leaves the accumulator at 2.
    pulso();
    EXPECT_EQ(t.acum_c[1], 2);
    // Input held high across a reset: counted once, without a new edge.
    t.bits_i[1] = true;
    tick();
    t.bits_i[2] = true;
    tick();
    // The accumulator reads 1 on the reset tick itself, and three more ticks with I1 still high
    // add nothing.
    EXPECT_EQ(t.acum_c[1], 1);
    EXPECT_EQ(vista.texto_ca[1], "CA 1");
    t.bits_i[2] = false;
    ticks(3);
    EXPECT_EQ(t.acum_c[1], 1);
}

// On each rising edge of I2, L1 shifts left one place and takes I1 into bit 0: 0 to 1, 3, 7, then
// 14 once I1 is low. With all 32 bits set and input 1, the top bit falls out and a 1 comes in, so
// 4294967295 stays 4294967295.
TEST_F(Varre, ShiftRegisterTakesItsInputOnEachRisingEdge) {
    linha(p, 1, {"I2", "-", "-", "-", "-", "-", "L1|I1"});
    liga();
    // variavel returns a reference into the evaluator, so writing through l1 sets the word the
    // scan uses and reading it sees the scan's results.
    double& l1 = s.avaliador().variavel(Familia::L, 1);
    l1 = 0;
    t.bits_i[1] = true;
    for (double esperado : {1.0, 3.0, 7.0}) {
        t.bits_i[2] = true;
        tick();
        // Still high on the second tick, I2 gives no new edge, so no second shift.
        tick(); // held: no second shift
        EXPECT_EQ(l1, esperado);
        t.bits_i[2] = false;
        tick();
    }
    t.bits_i[1] = false;
    t.bits_i[2] = true;
    tick();
    EXPECT_EQ(l1, 14.0);
    t.bits_i[2] = false;
    tick();
    l1 = 4294967295.0;
    t.bits_i[1] = t.bits_i[2] = true;
    tick();
    EXPECT_EQ(l1, 4294967295.0);
    // The L words survive switching off and on.
    s.SpeedButton11Click();
    s.SpeedButton11Click();
    EXPECT_EQ(l1, 4294967295.0);
}

// A whole L word as the input counts by its bit 0, as the controller's "L[3] & ..." reads it.
TEST_F(Varre, ShiftInputFromAnLWordIsItsBitZero) {
    linha(p, 1, {"I2", "-", "-", "-", "-", "-", "L1|L3"});
    liga();
    double& l1 = s.avaliador().variavel(Familia::L, 1);
    double& l3 = s.avaliador().variavel(Familia::L, 3);
    const struct {
        double palavra;
        double entra;
    } casos[] = {{2, 0}, {3, 1}, {0, 0}, {-1, 1}, {-2, 0}, {4294967294.0, 0}, {4294967297.0, 1}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.palavra);
        l1 = 4;
        l3 = caso.palavra;
        t.bits_i[2] = true;
        tick();
        EXPECT_EQ(l1, 8 + caso.entra);
        t.bits_i[2] = false;
        tick();
    }
}

// A math row with no contacts runs on every tick. 10 + 7 gives 17, and 17 / 2 gives 8.
TEST_F(Varre, MathStatementsRunEveryTickAndDivisionByZeroStops) {
    linha(p, 1, {"-", "-", "-", "-", "-", "-", ""});
    mat(p, 1, 1, "M[3]", "M[1]", "+", "M[2]");
    mat(p, 2, 1, "M[4]", "M[3]", "/", "M[5]");
    liga();
    memoria(1, 10);
    memoria(2, 7);
    memoria(5, 2);
    auto r = tick();
    EXPECT_TRUE(r.mensagens.empty());
    EXPECT_EQ(t.mem_m[3], 17);
    EXPECT_EQ(t.mem_m[4], 8); // truncated toward zero, as the controller's int division
    EXPECT_EQ(monitor.campo(4), "8");

    // A zero divisor stops the simulation within the tick. It reports one error box, turns the
    // timer off, publishes "fim" and leaves the state desligada.
    memoria(5, 0);
    r = tick();
    EXPECT_TRUE(r.parada_divisao);
    EXPECT_TRUE(r.desliga_timer);
    EXPECT_TRUE(r.erro_operando);
    ASSERT_EQ(r.mensagens.size(), 1u);
    EXPECT_EQ(r.mensagens[0].texto, "Divisão por Zero !!!");
    EXPECT_EQ(r.mensagens[0].titulo, "ERRO !!!");
    EXPECT_EQ(pub.ultimo(), "fim");
    EXPECT_EQ(s.estado(), EstadoSimulacao::desligada);
    EXPECT_FALSE(s.simulando());
    EXPECT_FALSE(s.timer_ativo());
}

// A program with no rows written. The scan's PI block is driven by M21, M23 and M25, and its
// output appears in both saida_pi and M11.
TEST_F(Varre, PiBlockFromTheExample) {
    liga();
    memoria(21, 100);
    memoria(23, 100);
    memoria(25, 1);
    ticks(5);
    EXPECT_EQ(t.mem_m[11], 0);
    tick();
    EXPECT_EQ(s.saida_pi, 200);
    EXPECT_EQ(t.mem_m[11], 200);
    EXPECT_EQ(monitor.campo(11), "200");
    // After the first output at the sixth tick, M11 rises by 100 every six ticks and holds at
    // 1000.
    for (int esperado : {300, 400, 500, 600, 700, 800, 900, 1000, 1000}) {
        ticks(6);
        EXPECT_EQ(t.mem_m[11], esperado);
    }
}

// Switching off publishes "fim" at once and zeroes inputs, coils, timers and memories 1 to 250.
// That includes M200, which was stored without its field. The timer stays active for one more
// tick, which publishes the full text and ends in desligada.
TEST_F(Varre, SwitchingOffPublishesFimThenOneMoreFullScan) {
    linha(p, 1, {"I1", "-", "-", "-", "-", "-", "Q1"});
    linha(p, 2, {"I2", "-", "-", "-", "-", "-", "T3|PT 100"});
    liga();
    t.bits_i[1] = t.bits_i[2] = t.bits_r[4] = true;
    memoria(3, 5);
    memoria(150, 9);
    t.mem_m[200] = 4; // stored without its field, as a debug session may leave it
    ticks(3);
    ASSERT_TRUE(t.bits_q[1]);
    ASSERT_EQ(t.acum_t[3], 18);

    const Comutacao c = s.SpeedButton11Click();
    EXPECT_FALSE(c.ligou);
    EXPECT_EQ(pub.ultimo(), "fim");
    EXPECT_EQ(s.estado(), EstadoSimulacao::parando);
    EXPECT_FALSE(s.simulando());
    EXPECT_TRUE(s.timer_ativo());
    for (int n = 1; n <= 100; ++n)
        ASSERT_FALSE(t.bits_i[n] || t.bits_q[n] || t.bits_r[n] || t.bits_t[n] || t.acum_t[n]);
    EXPECT_EQ(vista.texto_at[2], "AT 0");
    for (int n = 1; n <= 250; ++n)
        ASSERT_EQ(t.mem_m[n], 0) << "M" << n;
    EXPECT_EQ(monitor.campo(3), "0");

    auto r = tick();
    EXPECT_TRUE(r.desliga_timer);
    EXPECT_EQ(pub.ultimo(), texto_saida(t));
    EXPECT_EQ(s.estado(), EstadoSimulacao::desligada);
    EXPECT_FALSE(vista.marcador(7, 1));
    // After that, ticks no longer run and keep asking for the timer to stop.
    r = s.tick();
    EXPECT_FALSE(r.executou);
    EXPECT_TRUE(r.desliga_timer);
}

// Rows run top to bottom and each coil is written as its row runs, so R1, Q1 and the set coil Q2
// are all on after a single tick.
TEST_F(Varre, CoilStateIsSeenByLaterRowsInTheSameScan) {
    linha(p, 1, {"I1", "-", "-", "-", "-", "-", "R1"});
    linha(p, 2, {"R1", "-", "-", "-", "-", "-", "Q1"});
    linha(p, 3, {"Q1", "-", "-", "-", "-", "-", "S:Q2"});
    liga();
    t.bits_i[1] = true;
    tick();
    EXPECT_TRUE(t.bits_r[1]);
    EXPECT_TRUE(t.bits_q[1]);
    EXPECT_TRUE(t.bits_q[2]);
}

// The controller's values after each scan (tests/diferencial checks them on the chip).
TEST(SetEReset, CoilsOnInputsTimersCountersAndLWordsReadAsOnTheController) {
    using namespace korvel::simulation::teste;
    // Each case is compiled for model 27, and its inputs are set before every scan. The listed
    // tables are then read back: Q, T, AT, C, CA, or L through valor_palavra_l.
    for (const CasoSR& caso : casos_set_reset()) {
        SCOPED_TRACE(caso.nome);
        LadderProgram p;
        p.tipo_controlador = 27;
        caso.monta(p);
        const auto c = compiler::compila(p, p.tipo_controlador);
        ASSERT_FALSE(c.erro) << c.erro->mensagem.texto;
        TabelasSimulacao t;
        MonitorMemorias monitor{t};
        editor::LiveView vista;
        Varredura s{t, monitor, p, vista};
        s.carrega(c.expressoes, p.tipo_controlador);
        s.SpeedButton11Click();
        int v = 0;
        for (const VarreduraSR& varredura : caso.varreduras) {
            SCOPED_TRACE("scan " + std::to_string(++v) + ", inputs \"" + varredura.entradas + "\"");
            for (int n = 1; n <= entradas_sr; ++n)
                t.bits_i[n] = entrada_ligada(varredura.entradas, n);
            ASSERT_TRUE(s.tick().mensagens.empty());
            for (const LeituraSR& l : le_esperado(varredura.esperado)) {
                const int n = l.numero;
                // An unknown table name leaves -1, which no expected bit or count matches, so the
                // test fails instead of passing silently.
                std::int64_t lido = -1;
                if (l.tabela == "Q") lido = t.bits_q[n];
                if (l.tabela == "T") lido = t.bits_t[n];
                if (l.tabela == "AT") lido = t.acum_t[n];
                if (l.tabela == "C") lido = t.bits_c[n];
                if (l.tabela == "CA") lido = t.acum_c[n];
                if (l.tabela == "L") lido = valor_palavra_l(s.avaliador().variavel(Familia::L, n));
                EXPECT_EQ(lido, l.valor) << l.tabela << n;
            }
        }
    }
}

TEST_F(Varre, CompareRungsKeepTheirGrouping) {
    struct Caso {
        const char* nome;
        void (*monta)(LadderProgram&);
        void (*entradas)(TabelasSimulacao&, Avaliador&);
        bool q1;
    };
    const Caso casos[] = {
        {"closed contact in series, open",
         [](auto& p) {
             linha(p, 1, {"/I2", "", "-", "-", "-", "-", "Q1"});
             comp(p, 2, 1, "M[1]", ">", "K100");
         },
         [](auto& t, auto&) {
             t.bits_i[2] = true;
             t.mem_m[1] = 200;
         },
         false},
        {"closed contact in series, closed",
         [](auto& p) {
             linha(p, 1, {"/I2", "", "-", "-", "-", "-", "Q1"});
             comp(p, 2, 1, "M[1]", ">", "K100");
         },
         [](auto& t, auto&) { t.mem_m[1] = 200; }, true},
        {"parallel branch carries it alone",
         [](auto& p) {
             linha(p, 1, {"I1", "", "-", "-", "-", "-", "Q1"});
             comp(p, 2, 1, "M[1]", "=", "K5");
             linha(p, 2, {"I3", "", "", "", "", "", ""});
             p.celula(1, 1).ligacao_vertical = true;
         },
         [](auto& t, auto&) {
             t.bits_i[3] = true;
             t.mem_m[1] = 5;
         },
         true},
        {"parallel branch, compare false",
         [](auto& p) {
             linha(p, 1, {"I1", "", "-", "-", "-", "-", "Q1"});
             comp(p, 2, 1, "M[1]", "=", "K5");
             linha(p, 2, {"I3", "", "", "", "", "", ""});
             p.celula(1, 1).ligacao_vertical = true;
         },
         [](auto& t, auto&) {
             t.bits_i[1] = true;
             t.mem_m[1] = 4;
         },
         false},
        {"L bit contact set",
         [](auto& p) {
             linha(p, 1, {"L1/3", "", "-", "-", "-", "-", "Q1"});
             comp(p, 2, 1, "M[1]", "<", "K5");
         },
         [](auto&, auto& a) { a.variavel(Familia::L, 1) = 4; }, true},
        {"L bit contact clear",
         [](auto& p) {
             linha(p, 1, {"L1/3", "", "-", "-", "-", "-", "Q1"});
             comp(p, 2, 1, "M[1]", "<", "K5");
         },
         [](auto&, auto& a) { a.variavel(Familia::L, 1) = 3; }, false},
        {"counter value against a memory",
         [](auto& p) {
             linha(p, 1, {"", "-", "-", "-", "-", "-", "Q1"});
             comp(p, 1, 1, "CA[2]", "=", "M[200]");
         },
         [](auto& t, auto&) {
             t.acum_c[2] = 7;
             t.mem_m[200] = 7;
         },
         true},
    };
    // Each case builds its own program, tables, monitor and scan, so no state carries from one
    // case to the next.
    for (const auto& caso : casos) {
        LadderProgram prog;
        TabelasSimulacao tab;
        MonitorMemorias mon{tab};
        editor::LiveView v;
        Varredura sc{tab, mon, prog, v};
        caso.monta(prog);
        // Model 47 (an ATmega644P) holds every operand range the simulation knows.
        const auto r = compiler::compila(prog, 47);
        ASSERT_FALSE(r.erro) << caso.nome << ": " << r.erro->mensagem.texto;
        // The compiler must mark row 1 as a compare row, or the case would not test compare
        // handling.
        ASSERT_TRUE(r.expressoes.linha_comparacao[1]) << caso.nome;
        sc.carrega(r.expressoes, 47);
        sc.SpeedButton11Click();
        caso.entradas(tab, sc.avaliador());
        const auto res = sc.tick();
        EXPECT_TRUE(res.mensagens.empty()) << caso.nome << ": " << res.mensagens[0].texto;
        EXPECT_EQ(tab.bits_q[1], caso.q1) << caso.nome;
    }
}

TEST_F(Varre, MovesCopyValuesAndUseTheLWords) {
    linha(p, 1, {"I1", "-", "-", "-", "-", "-", ""});
    mov(p, 1, false, "M[1]", "M[2]");
    linha(p, 2, {"I1", "-", "-", "-", "-", "-", ""});
    mov(p, 2, false, "M[2]", "L[3]");
    linha(p, 3, {"I1", "-", "-", "-", "-", "-", ""});
    mov(p, 3, false, "L[4]", "M[6]");
    linha(p, 4, {"I1", "-", "-", "-", "-", "-", ""});
    mov(p, 4, false, "K42", "M[7]");
    linha(p, 5, {"I1", "-", "-", "-", "-", "-", ""});
    mov(p, 5, false, "CA[1]", "M[8]");
    liga();
    // Text typed with leading zeros is stored as 7, which the first move then copies.
    monitor.escreve_campo(1, "007"); // typed with leading zeros
    s.avaliador().variavel(Familia::L, 4) = 4000000000.0;
    t.acum_c[1] = 3;
    tick();
    // I1 is still off on this tick, so none of the moves run yet.
    EXPECT_EQ(t.mem_m[2], 0); // not energized yet
    t.bits_i[1] = true;
    tick();
    EXPECT_EQ(t.mem_m[2], 7);
    EXPECT_EQ(monitor.campo(2), "7");
    EXPECT_EQ(s.avaliador().variavel(Familia::L, 3), 7.0);
    // 4000000000 in L4 does not fit a signed 32-bit memory, so M6 holds it wrapped to 4000000000 -
    // 2^32.
    EXPECT_EQ(t.mem_m[6], static_cast<std::int32_t>(4000000000U));
    EXPECT_EQ(t.mem_m[7], 42);
    EXPECT_EQ(t.mem_m[8], 3);
}

// 100000 * 30000 = 3000000000 fits the unsigned L2 but wraps in M3. The rows with math in column 7
// run only while I1 is on: three ticks give M4 = 3 and L5 = 6.
TEST_F(Varre, MathIntoLWordsWrapsLikeTheCAssignmentAndOutputColumnMath) {
    linha(p, 1, {"-", "-", "-", "-", "-", "-", ""});
    mat(p, 1, 1, "L[2]", "M[1]", "*", "M[2]");
    linha(p, 2, {"-", "-", "-", "-", "-", "-", ""});
    mat(p, 1, 2, "M[3]", "M[1]", "*", "M[2]");
    linha(p, 3, {"I1", "-", "-", "-", "-", "-", ""});
    mat(p, 7, 3, "M[4]", "M[4]", "+", "K1");
    linha(p, 4, {"I1", "-", "-", "-", "-", "-", ""});
    mat(p, 7, 4, "L[5]", "L[5]", "+", "K2");
    liga();
    memoria(1, 100000);
    memoria(2, 30000);
    tick();
    EXPECT_EQ(s.avaliador().variavel(Familia::L, 2), 3000000000.0);
    EXPECT_EQ(t.mem_m[3], static_cast<std::int32_t>(3000000000U));
    EXPECT_EQ(t.mem_m[4], 0);
    t.bits_i[1] = true;
    ticks(3);
    EXPECT_EQ(t.mem_m[4], 3);
    EXPECT_EQ(s.avaliador().variavel(Familia::L, 5), 6.0);
}

// Every operand written with a leading zero refers to the same table slot as without it, for
// contacts, counters, outputs and the reset coil alike.
TEST_F(Varre, LeadingZerosReadAsFamilyAndNumber) {
    linha(p, 1, {"I01", "-", "-", "-", "-", "-", "C01|CP 1"});
    linha(p, 2, {"C01", "-", "-", "-", "-", "-", "Q01"});
    linha(p, 3, {"I02", "-", "-", "-", "-", "-", "CR01"});
    liga();
    t.bits_i[1] = true;
    ticks(3);
    EXPECT_TRUE(t.bits_c[1]);
    EXPECT_TRUE(t.bits_q[1]);
    EXPECT_TRUE(vista.marcador(1, 2));
    t.bits_i[2] = true;
    tick();
    EXPECT_TRUE(t.bits_cr[1]);
    EXPECT_TRUE(vista.marcador(7, 3));
}

// Rows the simulation cannot run: one box naming the row, Timer1 off, the switch still on until
// the next click.
TEST_F(Varre, BadRowHaltsOnceNamingTheRow) {
    struct Caso {
        const char* nome;
        std::array<std::string, 3> el;
        std::array<std::string, 4> ec;
        const char* trecho;
    };
    const Caso casos[] = {
        {"output out of range", {"", "I1", "Q500"}, {"", "I[1]", "Q[500]", ""}, "Q500"},
        {"unknown name", {"", "X9", "Q1"}, {"", "X[9]", "Q[1]", ""}, "X9"},
        {"math destination out of range",
         {"", "M[300]=M[1]+M[2]", "FMAT"},
         {"", "M[300]=M[1]+M[2]", "F[MAT]", ""},
         "M300"},
        {"relay coil without a number",
         {"", "I1", "Rx"},
         {"", "I[1]", "R[x]", ""},
         "Operador R1 sem identificação"},
        {"memory preset out of range", {"", "I1", "INT1"}, {"", "I[1]", "IT[1]", "PTM[999]"}, "PTM[999]"},
    };
    for (const auto& caso : casos) {
        LadderProgram prog;
        prog.rotulo_linha(7) = "L9:"; // the label moved here with its row
        TabelasSimulacao tab;
        MonitorMemorias mon{tab};
        editor::LiveView v;
        Publicacao pb;
        Varredura sc{tab, mon, prog, v, &pb};
        compiler::ExpressoesRungs e;
        e.expressoes_linha[7] = caso.el;
        for (std::size_t i = 0; i < 4; ++i)
            e.expressoes_c[7][i] = caso.ec[i];
        e.expressoes_linha[9] = {"", "I1", "Q3"};
        sc.carrega(e, 47);
        sc.SpeedButton11Click();
        tab.bits_i[1] = true;
        const auto r = sc.tick();
        EXPECT_TRUE(r.interrompida) << caso.nome;
        EXPECT_TRUE(r.desliga_timer) << caso.nome;
        ASSERT_EQ(r.mensagens.size(), 1u) << caso.nome;
        EXPECT_EQ(r.mensagens[0].titulo, "ERRO !!!");
        // "inha 7" matches the row word whether it starts with an upper or lower case letter; the
        // label must appear in quotes.
        EXPECT_NE(r.mensagens[0].texto.find("inha 7 (\"L9:\")"), std::string::npos) << r.mensagens[0].texto;
        EXPECT_NE(r.mensagens[0].texto.find(caso.trecho), std::string::npos) << r.mensagens[0].texto;
        // The bad row does not stop the tick: row 9 still sets Q3.
        EXPECT_TRUE(tab.bits_q[3]) << caso.nome << ": the rest of the tick goes on";
        EXPECT_EQ(sc.estado(), EstadoSimulacao::interrompida);
        EXPECT_TRUE(sc.simulando());
        EXPECT_FALSE(sc.timer_ativo());
        // In the interrupted state only the next click switches off, and that click publishes
        // "fim".
        sc.SpeedButton11Click();
        EXPECT_EQ(sc.estado(), EstadoSimulacao::desligada);
        EXPECT_EQ(pb.ultimo(), "fim");
    }
}

// A negative difference kept in an L word is a large unsigned number; back in a memory it is the
// small negative one again, as the controller's C assignments give it.
TEST_F(Varre, NegativeDifferenceThroughAnLWordComesBackNegative) {
    linha(p, 1, {"-", "-", "-", "-", "-", "-", ""});
    mat(p, 1, 1, "L[2]", "M[3]", "-", "M[4]");
    linha(p, 2, {"-", "-", "-", "-", "-", "-", ""});
    mat(p, 1, 2, "M[8]", "L[2]", "+", "K1");
    liga();
    memoria(3, 5);
    memoria(4, 45);
    tick();
    EXPECT_EQ(s.avaliador().variavel(Familia::L, 2), 4294967256.0);
    EXPECT_EQ(t.mem_m[8], -39);
}

// An indirect move on a model whose firmware table is shorter than the simulation's: within the
// table it moves, outside it moves nothing and the scan goes on, as the generated guard does.
class MoviNoModelo : public Varre {
protected:
    // Indices tried: the last slot of the model's table, one past it, 0 and -3. Only 1 to tabela
    // moves.
    void verifica(int numero_modelo, const char* destino, bool rele) {
        modelo = numero_modelo;
        const auto limites = modelos::limites_operandos(modelo);
        ASSERT_TRUE(limites);
        const int tabela = rele ? limites->R : limites->M;
        // A table as long as the simulation's would make tabela + 1 out of the simulation's range
        // too, so the guard would not be what is tested.
        ASSERT_LT(tabela, rele ? 100 : 250) << "the case needs a table shorter than the simulation's";
        linha(p, 1, {"I1", "-", "-", "-", "-", "-", ""});
        mov(p, 1, true, "M[1]", destino);
        liga();
        t.bits_i[1] = true;
        for (const int indice : {tabela, tabela + 1, 0, -3}) {
            SCOPED_TRACE(indice);
            // Slot `indice` (where it exists) holds 1, the destination 7 (or off).
            if (rele) {
                // Before each tick the source slot is set to 1 (or on) and the destination back to
                // 7 (or off), so what M2 or R2 holds afterwards shows whether this tick moved.
                if (indice >= 1) t.bits_r[indice] = true;
                t.bits_r[2] = false;
            } else {
                if (indice >= 1) memoria(indice, 1);
                memoria(2, 7);
            }
            memoria(1, indice);
            const auto r = tick();
            EXPECT_FALSE(r.interrompida);
            const bool moveu = indice >= 1 && indice <= tabela;
            if (rele)
                EXPECT_EQ(t.bits_r[2], moveu);
            else
                EXPECT_EQ(t.mem_m[2], moveu ? 1 : 7);
        }
    }
};

TEST_F(MoviNoModelo, MemoriesOfAnAtmega32Model) {
    verifica(27, "M[2]", false);
}

TEST_F(MoviNoModelo, RelaysOfA1KbModel) {
    verifica(1, "R[2]", true);
}

// Index brackets are dropped, and "==" becomes "=". "|", "&", "&&" and "!" become OR, AND and NOT
// with spaces around them, and the result is compared character for character, doubled spaces
// included.
TEST(TraduzComparacao, CFormToWords) {
    EXPECT_EQ(traduz_comparacao("(M[1]==5)"), "(M1=5)");
    EXPECT_EQ(traduz_comparacao("((I[1] | Q[1]) & !I[2] & (M[1]>100))"),
              "((I1  OR  Q1)  AND   NOT I2  AND  (M1>100))");
    EXPECT_EQ(traduz_comparacao("((L[1] & 4)&& (L[1] & 4))"), "((L1  AND  4) AND  (L1  AND  4))");
}

} // namespace
