// Online debugging: the reply readers, the poll cycle on a fake port and clock, and the live view.

#include "ide/link/depurador.h"
#include "ide/link/vista_depuracao.h"
#include "tests/support/porta_falsa.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace korvel;
using namespace korvel::compilado;
using namespace korvel::link;
using korvel::editor::TTipoElemento;
using korvel::teste::PortaFalsa;
using korvel::teste::RelogioFalso;

namespace {

// Builds a four-byte query: two letters, the index as one raw byte, then CR; q("RM", 12) gives
// 'R','M',12,'\r', and an index of 13 puts a CR byte in the middle.
std::string q(const char* letras, int n) {
    return std::string{letras[0], letras[1], static_cast<char>(n), '\r'};
}

// Inputs come in ranges 1–8 and 9–12 plus an empty {0,0} range, and there are 20 outputs, so a VI
// reply needs 12 digits and a VQ reply 20.
FaixasDepuracao faixas_modelo_42() {
    FaixasDepuracao f;
    f.entradas = {std::pair{1, 8}, std::pair{9, 12}, std::pair{0, 0}};
    f.saidas = 20;
    return f;
}

// One reply check: the query sent, the reply seen, the verdict expected, and which table cell must
// then hold valor.
struct CasoResposta {
    std::string consulta;
    std::string resposta;
    Aceite aceite;
    std::string efeito; // which table entry, "" for none
    int valor;
};

// Splits a name such as "TA12" at its first digit into the table "TA" and the index 12; an unknown
// table gives -999 so the comparison fails.
int le_efeito(const TabelasDepuracao& t, const std::string& efeito) {
    const int k = std::stoi(efeito.substr(efeito.find_first_of("0123456789")));
    const std::string f = efeito.substr(0, efeito.find_first_of("0123456789"));
    if (f == "R") return t.estado_R[k];
    if (f == "T") return t.estado_T[k];
    if (f == "C") return t.estado_C[k];
    if (f == "TA") return t.valor_TA[k];
    if (f == "CA") return t.valor_CA[k];
    if (f == "M") return t.valor_M[k];
    if (f == "I") return t.estado_I[k];
    if (f == "Q") return t.estado_Q[k];
    return -999;
}

TEST(DebugReplies, EachReplyIsReadAgainstTheQueryItAnswers) {
    // The query's index decides where the digits split: for RM 5 the reply "M5100" stores 100 in
    // M5, for RM 51 it stores 0 in M51, and for RM 12 it answers another query; a TA query
    // answered with a T reply, or the reverse, is outra too.
    const std::vector<CasoResposta> casos = {
        {q("VR", 5), "R51\r", Aceite::aceita, "R5", 1},
        {q("VR", 5), "R52\r", Aceite::aceita, "R5", 0},
        {q("VR", 100), "R1001\r", Aceite::aceita, "R100", 1}, // three-digit index
        {q("VR", 10), "R1001\r", Aceite::invalida, "", 0},
        {q("VR", 5), "R5x\r", Aceite::invalida, "", 0},
        {q("CT", 3), "T31\r", Aceite::aceita, "T3", 1},
        {q("CT", 3), "TA3120\r", Aceite::outra, "", 0}, // a timer value is no timer bit
        {q("CC", 12), "C121\r", Aceite::aceita, "C12", 1},
        {q("TA", 5), "TA5120\r", Aceite::aceita, "TA5", 120},
        {q("TA", 12), "TA12-7\r", Aceite::aceita, "TA12", -7},
        {q("TA", 5), "T51\r", Aceite::outra, "", 0},
        {q("CT", 5), "TA5\r", Aceite::outra, "", 0},
        {q("CA", 30), "CA3032767\r", Aceite::aceita, "CA30", 32767},
        {q("CA", 3), "C31\r", Aceite::outra, "", 0},
        {q("RM", 5), "M5100\r", Aceite::aceita, "M5", 100},
        {q("RM", 51), "M5100\r", Aceite::aceita, "M51", 0},
        {q("RM", 12), "M1242\r", Aceite::aceita, "M12", 42},
        {q("RM", 250), "M250-3\r", Aceite::aceita, "M250", -3},
        {q("RM", 12), "M5100\r", Aceite::outra, "", 0}, // a late reply for M51 (or M5)
        {q("RM", 5), "M5\r", Aceite::invalida, "", 0},
        {q("RM", 5), "M5x\r", Aceite::invalida, "", 0},
        {q("RM", 5), "Mx\r", Aceite::outra, "", 0},
        {q("RM", 5), "M599999999999\r", Aceite::invalida, "", 0},
        {q("RM", 13), "M137\r", Aceite::aceita, "M13", 7}, // the index byte is a CR
    };
    for (const CasoResposta& c : casos) {
        // Each case gets a fresh table, so the check below can compare it against a default one.
        TabelasDepuracao t;
        const auto consulta = consulta_de(c.consulta);
        ASSERT_TRUE(consulta) << c.resposta;
        const Leitura l = le_resposta(*consulta, c.resposta, faixas_modelo_42(), t);
        EXPECT_EQ(l.aceite, c.aceite) << c.resposta;
        if (!c.efeito.empty()) {
            EXPECT_EQ(le_efeito(t, c.efeito), c.valor) << c.resposta;
        }
        if (c.aceite != Aceite::aceita) {
            // Any verdict other than aceita must leave every table as it was.
            EXPECT_TRUE(t == TabelasDepuracao{}) << c.resposta << ": no table changes";
        }
    }
}

TEST(DebugReplies, ARefusedReplyChangesNoTable) {
    TabelasDepuracao t;
    // Nonzero values in both cells the reply could name show that a refused reply overwrites
    // neither.
    t.valor_M[51] = 9;
    t.valor_M[12] = 8;
    const Leitura l = le_resposta(*consulta_de(q("RM", 12)), "M5100\r", {}, t);
    EXPECT_EQ(l.aceite, Aceite::outra);
    EXPECT_EQ(t.valor_M[51], 9);
    EXPECT_EQ(t.valor_M[12], 8);
    // memoria is set only by an accepted memory reply and carries the index and the value, here 12
    // and 42.
    EXPECT_FALSE(l.memoria);
    const Leitura m = le_resposta(*consulta_de(q("RM", 12)), "M1242\r", {}, t);
    ASSERT_TRUE(m.memoria);
    EXPECT_EQ(*m.memoria, (std::pair<int, std::int32_t>{12, 42}));
}

TEST(DebugReplies, InputsAndOutputsFollowTheModelsCounts) {
    TabelasDepuracao t;
    const FaixasDepuracao f = faixas_modelo_42();
    // Input k is character k+1: input 9 is character 10.
    EXPECT_EQ(le_resposta(*consulta_de("VI\r"), "I000000001000\r", f, t).aceite, Aceite::aceita);
    EXPECT_EQ(t.estado_I[9], 1);
    EXPECT_EQ(t.estado_I[8], 0);
    // Output 20 is character 21.
    EXPECT_EQ(le_resposta(*consulta_de("VQ\r"), "Q00000000000000000001\r", f, t).aceite, Aceite::aceita);
    EXPECT_EQ(t.estado_Q[20], 1);
    // A reply shorter than the model's count is no answer and changes nothing.
    EXPECT_EQ(le_resposta(*consulta_de("VI\r"), "I11111111111\r", f, t).aceite, Aceite::invalida);
    EXPECT_EQ(t.estado_I[1], 0);
    // A reply starting with I, sent to a VQ query, answers another query.
    EXPECT_EQ(le_resposta(*consulta_de("VQ\r"), "I000000001000\r", f, t).aceite, Aceite::outra);
    EXPECT_EQ(le_resposta(*consulta_de("VI\r"), "I00000000100x\r", f, t).aceite, Aceite::invalida);
}

// A controller that answers each query 2 ms after it arrives, from fixed tables.
struct Bancada {
    RelogioFalso relogio;
    PortaFalsa porta{relogio};
    Enlace enlace{porta, relogio};
    TabelasDepuracao tabelas;
    Depurador depurador{enlace, tabelas};
    std::vector<EfeitosDepuracao> efeitos;
    // When false, queries go unanswered, which lets a test feed the port by hand or let the poll
    // time out.
    bool responde = true;
    // Counts how many entries of porta.escritas have already been answered, so each write is
    // answered once.
    std::size_t lidos = 0;
    // The value carried by every memory reply.
    int m_valor = 7;

    Bancada() {
        // Bytes delivered by the port feed the link; effects the debugger reports through its
        // callback are kept together with those Timer4 returns.
        porta.ao_receber = [this] { enlace.recebe(); };
        depurador.ao_efeito = [this](const EfeitosDepuracao& e) { efeitos.push_back(e); };
    }
    // Query slots are filled from 1, in the given order.
    void lista(const std::vector<std::string>& consultas) {
        TListaConsultas l;
        for (std::size_t k = 0; k < consultas.size(); ++k)
            l[static_cast<int>(k) + 1] = consultas[k];
        depurador.define_lista(l);
    }
    // Answers from fixed values: VI gets eight zeros, VR n gets bit 1 for R n, and RM n gets
    // m_valor; any other query gets "?\r".
    std::string resposta_a(const std::string& c) {
        if (c == "VI\r") return "I00000000\r";
        // The index is the raw third byte, read as unsigned so indexes above 127 stay positive.
        const int n = static_cast<unsigned char>(c[2]);
        if (c.substr(0, 2) == "VR") return "R" + std::to_string(n) + "1\r";
        if (c.substr(0, 2) == "RM") return "M" + std::to_string(n) + std::to_string(m_valor) + "\r";
        return "?\r";
    }
    // Runs Timer4 every 16 ms, the settle timer, and the controller's answers.
    void roda(int ms) {
        for (int k = 0; k < ms; ++k) {
            relogio.avanca(1);
            porta.entrega();
            enlace.passo();
            // A lone CR is the keep-alive and gets no answer; every other new write is answered 2
            // ms later.
            for (; lidos < porta.escritas.size(); ++lidos)
                if (responde && porta.escritas[lidos] != "\r")
                    porta.chega_em(2, resposta_a(porta.escritas[lidos]));
            if (relogio.agora_ms() % intervalo_depuracao_ms == 0) {
                EfeitosDepuracao e = depurador.Timer4Timer();
                if (!e.vazio()) efeitos.push_back(e);
            }
        }
    }
    // Flattens the message texts of every effect, in order.
    std::vector<std::string> mensagens() const {
        std::vector<std::string> m;
        for (const auto& e : efeitos)
            for (const auto& x : e.mensagens)
                m.push_back(x.texto);
        return m;
    }
};

TEST(DebugPoll, TheCycleWrapsAndTheNextQueryLeavesWhenTheReplyIsIn) {
    Bancada b;
    b.lista({"VI\r", q("VR", 5), q("RM", 12)});
    // liga returns a message only on failure, so an empty result means debugging started.
    ASSERT_FALSE(b.depurador.liga());
    EXPECT_TRUE(b.enlace.modos.depuracao_ativa);
    b.roda(40);
    // Each reply comes 2 ms after its query and sends the next at once: many cycles in 40 ms.
    ASSERT_GE(b.porta.escritas.size(), 9u);
    for (std::size_t k = 0; k < 9; ++k)
        EXPECT_EQ(b.porta.escritas[k], (std::vector<std::string>{"VI\r", q("VR", 5), q("RM", 12)})[k % 3]);
    EXPECT_EQ(b.tabelas.estado_R[5], 1);
    EXPECT_EQ(b.tabelas.valor_M[12], 7);
    EXPECT_EQ(b.depurador.reinicios(), 0);
    bool memoria = false;
    for (const auto& e : b.efeitos)
        for (const auto& m : e.memorias)
            memoria = memoria || m == std::pair<int, std::int32_t>{12, 7};
    EXPECT_TRUE(memoria) << "the monitor's field is told";
}

TEST(DebugPoll, AnEmptyListSendsOnlyTheKeepAliveAtEachTimeOut) {
    Bancada b;
    b.lista({});
    ASSERT_FALSE(b.depurador.liga());
    // With nothing to send, only restarts write; each restart writes two CRs, and 1900 ms allows
    // three or four of them.
    b.roda(1900);
    std::vector<std::string> esperado;
    for (long k = 0; k < b.depurador.reinicios(); ++k) {
        esperado.push_back("\r");
        esperado.push_back("\r");
    }
    EXPECT_GE(b.depurador.reinicios(), 3);
    EXPECT_LE(b.depurador.reinicios(), 4);
    // Every write belongs to a restart, two per restart.
    EXPECT_EQ(b.porta.escritas.size() / 2, static_cast<std::size_t>(b.depurador.reinicios()));
    EXPECT_TRUE(b.mensagens().empty());
}

TEST(DebugPoll, ARestartClosesWaitsReopensWakesAndResendsTheFirstQuery) {
    Bancada b;
    b.lista({"VI\r", q("VR", 5), q("RM", 12)});
    ASSERT_FALSE(b.depurador.liga());
    b.roda(20);
    b.responde = false; // the controller goes quiet
    const std::size_t antes = b.porta.escritas.size();
    const int aberturas = b.porta.aberturas;
    // Past the reply time-out, the debugger closes the port.
    b.roda(tempo_limite_depuracao_ms + 40);
    EXPECT_FALSE(b.porta.aberta()) << "closed for the pause";
    // After the closed pause the port opens again, exactly once.
    b.roda(pausa_fechada_ms);
    EXPECT_TRUE(b.porta.aberta());
    EXPECT_EQ(b.porta.aberturas, aberturas + 1);
    b.responde = true;
    b.roda(pausa_aberta_ms + 20);
    // The first CR written after the silence began marks the restart's wake-up.
    std::size_t cr = antes;
    while (cr < b.porta.escritas.size() && b.porta.escritas[cr] != "\r")
        ++cr;
    ASSERT_GE(b.porta.escritas.size(), cr + 3);
    // Two CRs in a row wake the controller, then the list resumes at its first entry.
    EXPECT_EQ(b.porta.escritas[cr + 1], "\r");
    EXPECT_EQ(b.porta.escritas[cr + 2], "VI\r") << "the list starts again";
    EXPECT_EQ(b.depurador.reinicios(), 1);
    EXPECT_TRUE(b.mensagens().empty());
}

TEST(DebugPoll, ALateMismatchedReplyIsNotTheAnswer) {
    Bancada b;
    b.responde = false;
    b.lista({q("RM", 12)});
    ASSERT_FALSE(b.depurador.liga());
    b.roda(16);
    ASSERT_EQ(b.porta.escritas.size(), 1u);
    // "M5100" could be M5 or M51, but neither was asked for, so the link marks no reply and no
    // cell changes.
    b.porta.chega("M5100\r");
    EXPECT_FALSE(b.enlace.resposta_recebida);
    EXPECT_EQ(b.tabelas.valor_M[51], 0);
    EXPECT_EQ(b.tabelas.valor_M[5], 0);
    // The right index followed by a bad value is no answer either.
    b.porta.chega("M12garbage\r");
    EXPECT_FALSE(b.enlace.resposta_recebida);
    b.porta.chega("M1242\r");
    EXPECT_EQ(b.tabelas.valor_M[12], 42);
    // The one-entry list sends its only query again as soon as the answer is in.
    EXPECT_EQ(b.porta.escritas.size(), 2u) << "the answer sent the next query";
    EXPECT_TRUE(b.mensagens().empty());
}

TEST(DebugPoll, RepliesSplitAcrossWritesOrBehindGarbageAreRead) {
    Bancada b;
    b.responde = false;
    b.lista({q("RM", 12)});
    ASSERT_FALSE(b.depurador.liga());
    b.roda(16);
    // Bytes before a CR are discarded, and the leftover "M1" waits for the rest, which arrives 30
    // ms later.
    b.porta.chega("xx\rM1");
    b.roda(30);
    b.porta.chega("242\r");
    EXPECT_EQ(b.tabelas.valor_M[12], 42);
}

TEST(DebugPoll, AWriteErrorEndsDebuggingWithOneMessage) {
    Bancada b;
    b.lista({"VI\r", q("VR", 5)});
    ASSERT_FALSE(b.depurador.liga());
    b.roda(20);
    // From here on, each write fails.
    b.porta.perdida = true;
    b.roda(2000);
    EXPECT_FALSE(b.depurador.ativo());
    // Repeated failures over 2 s still give a single message.
    EXPECT_EQ(b.mensagens(), std::vector<std::string>{std::string(texto_porta_desconectada)});
    EXPECT_FALSE(b.porta.aberta());
    bool terminou = false;
    for (const auto& e : b.efeitos)
        terminou = terminou || e.terminou;
    EXPECT_TRUE(terminou);
}

TEST(DebugPoll, AFailedOpenLeavesDebuggingOff) {
    Bancada b;
    // liga must report the failed open with a title and leave debugging off.
    b.porta.falha_abertura = true;
    const auto m = b.depurador.liga();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->titulo, "ERRO !!!");
    EXPECT_FALSE(b.depurador.ativo());
}

TEST(DebugPoll, AFullListWrapsAfterItsLastEntry) {
    Bancada b;
    // Fills every slot; the last one differs so that the wrap is visible.
    std::vector<std::string> v(tamanho_lista_consultas, q("VR", 5));
    v.back() = q("RM", 12);
    b.lista(v);
    ASSERT_FALSE(b.depurador.liga());
    b.roda(3000);
    EXPECT_GT(b.porta.escritas.size(), static_cast<std::size_t>(tamanho_lista_consultas));
    // Writes are counted from 0, so the one at tamanho_lista_consultas is the first slot again.
    EXPECT_EQ(b.porta.escritas[tamanho_lista_consultas], q("VR", 5));
}

// Live view on a small grid: a seal-in row, a TON and a CNT with its reset.
TEST(DebugLiveView, MarkersAndLabelsFollowTheTables) {
    auto p = std::make_unique<editor::LadderProgram>();
    auto poe = [&](int c, int r, TTipoElemento t, const char* op) {
        p->celula(c, r).tipo = t;
        p->celula(c, r).operando = op;
    };
    poe(1, 1, TTipoElemento::NA, "I1");
    poe(2, 1, TTipoElemento::NF, "I2");
    poe(7, 1, TTipoElemento::B, "Q1");
    poe(1, 2, TTipoElemento::NA, "Q1");
    poe(1, 3, TTipoElemento::NA, "R5");
    poe(7, 3, TTipoElemento::TON, "T2");
    poe(1, 4, TTipoElemento::NA, "T2");
    poe(7, 4, TTipoElemento::CNT, "C3");
    poe(1, 5, TTipoElemento::NA, "CR3");
    poe(2, 5, TTipoElemento::NA, "R500");
    poe(3, 5, TTipoElemento::NA, "Rx");
    poe(7, 5, TTipoElemento::S, "R5");
    auto vista = std::make_unique<editor::LiveView>();
    auto sim = std::make_unique<simulation::TabelasSimulacao>();
    TabelasDepuracao t;
    t.estado_I[1] = 1;
    t.estado_Q[1] = 1;
    t.estado_R[5] = 1;
    t.estado_T[2] = 1;
    t.valor_TA[2] = 25;
    t.estado_C[3] = 1;
    t.valor_CA[3] = 4;
    // Paints a marker for each cell whose operand is on in the tables, and copies timer
    // accumulators into the simulation tables.
    Depurador_TempoReal(*p, t, *vista, *sim);
    EXPECT_TRUE(vista->marcador(1, 1));
    // The NF contact's marker follows I2's state, 0, not whether the contact passes current.
    EXPECT_FALSE(vista->marcador(2, 1));
    EXPECT_TRUE(vista->marcador(7, 1));
    EXPECT_TRUE(vista->marcador(1, 2));
    EXPECT_TRUE(vista->marcador(1, 3));
    EXPECT_FALSE(vista->marcador(7, 3)) << "a TON has no marker of its own";
    // Labels are kept per row: T2's accumulator of 25 shows on row 3, where the TON sits.
    EXPECT_EQ(vista->texto_at[3], "AT 25");
    EXPECT_EQ(sim->acum_t[2], 25);
    EXPECT_TRUE(vista->marcador(1, 4));
    // The counter's accumulator shows on row 4, the CNT's row.
    EXPECT_EQ(vista->texto_ca[4], "CA 4");
    EXPECT_TRUE(vista->marcador(1, 5)) << "CR3 shows counter 3's done bit";
    EXPECT_FALSE(vista->marcador(2, 5)) << "an index outside the table reads 0";
    EXPECT_FALSE(vista->marcador(3, 5));
    // The S coil on R5 is marked because R5 is set in the table.
    EXPECT_TRUE(vista->marcador(7, 5));

    // Clearing I1 and painting again turns its marker off.
    t.estado_I[1] = 0;
    Depurador_TempoReal(*p, t, *vista, *sim);
    EXPECT_FALSE(vista->marcador(1, 1));

    // Clearing removes every marker on the grid but keeps the timer and counter labels.
    apaga_marcadores_depuracao(*p, *vista);
    for (int r = 1; r <= 5; ++r)
        for (int c = 1; c <= 7; ++c)
            EXPECT_FALSE(vista->marcador(c, r)) << c << "," << r;
    EXPECT_EQ(vista->texto_at[3], "AT 25") << "the labels stay";
}

} // namespace
