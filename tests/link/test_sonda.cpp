// The model probe on a fake port and a fake clock: what each tick sends and how each answer ends it.

#include "ide/link/sonda.h"
#include "tests/support/pasta_temporaria.h"
#include "tests/support/porta_falsa.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace korvel;
using namespace korvel::link;
using korvel::teste::PortaFalsa;
using korvel::teste::RelogioFalso;

namespace {

// Test bench for the probe. It wires a fake clock, a fake port and the link to one probe and
// collects every effect the probe reports, whether returned or sent through its callback. It also
// files the bytes written on each probe tick under that tick's number. Members are built in
// declaration order, so the clock exists before the port, the port before the link, and tipo and
// compilado before the probe that is handed them.
struct Bancada {
    RelogioFalso relogio;
    PortaFalsa porta{relogio};
    Enlace enlace{porta, relogio};
    // The tests change tipo and compilado after construction, and ComboBox1Change(40) leaves tipo
    // at 41, so the probe works on these two fields themselves.
    int tipo = 5;
    int compilado = 5;
    Sonda sonda{enlace, tipo, compilado};
    std::vector<EfeitosSonda> efeitos;
    // The boot loader: the answer to "V" once it has woken (after "prg\r").
    std::optional<std::string> codigo;
    // Set once a tick writes exactly "prg\r". Only after that does a "V" get the queued answer.
    bool desperto = false;
    std::map<int, std::string> envio_por_tique; // tick -> bytes written during it

    Bancada() {
        // Bytes the fake port delivers are passed to the link's reception. Effects from the
        // probe's callback land in the same list as those returned by clicks and ticks, so fechou,
        // mensagens and cor see all of them.
        porta.ao_receber = [this] { enlace.recebe(); };
        sonda.ao_efeito = [this](const EfeitosSonda& e) { efeitos.push_back(e); };
    }

    // Button1Click's effects are kept too, such as the message and red status of a refused USB
    // model or a failed open.
    void aceita() { efeitos.push_back(sonda.Button1Click()); }

    // Runs the Qt room's timers on the clock: the probe every 50 ms, the settle timer, the peer's
    // answers 3 ms after each command.
    void roda(int ms) {
        // One step per millisecond, in this order: the clock moves, the port delivers what is due,
        // the link steps, and only on multiples of intervalo_sonda_ms with the probe active does a
        // tick run. Delivery comes before the link's step so an answer due now is seen this
        // millisecond.
        for (int k = 0; k < ms; ++k) {
            relogio.avanca(1);
            porta.entrega();
            enlace.passo();
            if (relogio.agora_ms() % intervalo_sonda_ms == 0 && sonda.ativa()) {
                const std::size_t antes = porta.enviado.size();
                // Read before the call and plus one, so bytes go under the tick that sends them.
                // The first tick after aceita files "prg\r" under 0 + 1 = 1.
                const int tique = sonda.ticks_teste() + 1;
                EfeitosSonda e = sonda.TestaControladorTimer();
                // Only the bytes written during this tick are taken, by comparing the sent
                // buffer's size before and after it.
                if (porta.enviado.size() > antes) {
                    const std::string novo = porta.enviado.substr(antes);
                    envio_por_tique[tique] += novo;
                    if (novo == "prg\r") desperto = true;
                    // The peer answers 3 ms later, and only to a "V" after a wake in a case that
                    // set a code. Otherwise it stays silent and the probe runs to its time-out.
                    if (novo == "V" && desperto && codigo) porta.chega_em(3, *codigo);
                }
                // Empty effects are dropped, so a tick that changes nothing adds no entry.
                if (!e.vazio()) efeitos.push_back(e);
            }
        }
    }

    bool fechou() const {
        for (const auto& e : efeitos)
            if (e.fecha_dialogo) return true;
        return false;
    }
    std::vector<std::string> mensagens() const {
        std::vector<std::string> m;
        for (const auto& e : efeitos)
            for (const auto& x : e.mensagens)
                m.push_back(x.texto);
        return m;
    }
    // The last effect carrying a status colour wins. The result is nullopt when none set one.
    std::optional<CorStatus> cor() const {
        std::optional<CorStatus> c;
        for (const auto& e : efeitos)
            if (e.cor_status) c = e.cor_status;
        return c;
    }
};

TEST(ModelProbe, TicksSendTheScheduleAndTimeOutOnTheThirtyFirst) {
    Bancada b;
    b.aceita();
    ASSERT_TRUE(b.sonda.ativa());
    EXPECT_TRUE(b.enlace.modos.testando_controlador);
    const std::int64_t inicio = b.relogio.agora_ms();
    // Stops as soon as the probe ends, capped at 5000 ms so a probe that never ends fails instead
    // of looping forever.
    while (b.sonda.ativa() && b.relogio.agora_ms() - inicio < 5000)
        b.roda(1);
    // Ticks 2, 10 to 20 and 29 send nothing, so they have no key. A tick that sent something else
    // would add an entry and fail the comparison.
    std::map<int, std::string> esperado{{1, "prg\r"}, {28, "prg\r"}, {30, "Z"}, {31, "Z"}};
    for (int t = 3; t <= 9; ++t)
        esperado[t] = "Z";
    for (int t = 21; t <= 27; ++t)
        esperado[t] = "V";
    EXPECT_EQ(b.envio_por_tique, esperado);
    // 31 ticks of 50 ms, tick 28 coming at the end of the 600 ms pause after tick 27.
    EXPECT_EQ(b.relogio.agora_ms() - inicio, 30 * intervalo_sonda_ms + pausa_ciclo_sonda_ms);
    EXPECT_TRUE(b.fechou());
    EXPECT_TRUE(b.enlace.controlador_ok) << "no answer: the write goes on unverified";
    EXPECT_EQ(b.cor(), CorStatus::preto);
    EXPECT_FALSE(b.enlace.modos.testando_controlador);
    EXPECT_TRUE(b.porta.aberta()) << "the probe leaves the port open for the write";
}

TEST(ModelProbe, OutcomeOfEachAnswer) {
    const std::string incompativel = texto_modelo_incompativel, outro = texto_compilado_outro;
    struct Caso {
        int tipo;
        int compilado;
        const char* resposta;
        bool ok;
        std::vector<std::string> mensagens;
        std::optional<CorStatus> cor;
    };
    // Each row is the chosen model, the compiled model, the answer, and the expected verdict,
    // messages and colour. For 5/7 answering "05", the answer matches the chosen model, so only
    // the "compiled for another" message comes, with no pass and a black caption.
    const std::vector<Caso> casos = {
        {5, 5, "05", true, {}, CorStatus::preto},
        {5, 5, "07", false, {incompativel, outro}, std::nullopt},
        {5, 100, "05", false, {}, CorStatus::preto},
        {5, 100, "07", false, {incompativel}, std::nullopt},
        {5, 7, "05", false, {outro}, CorStatus::preto},
        {5, 7, "07", false, {incompativel}, std::nullopt},
        {33, 33, "33", true, {}, CorStatus::preto},
    };
    for (const Caso& c : casos) {
        Bancada b;
        b.tipo = c.tipo;
        b.compilado = c.compilado;
        b.codigo = c.resposta;
        b.aceita();
        // 1500 ms passes tick 21 at 21 * 50 = 1050 ms, whose "V" is answered 3 ms later.
        b.roda(1500);
        SCOPED_TRACE(std::to_string(c.tipo) + "/" + std::to_string(c.compilado) + " " + c.resposta);
        EXPECT_TRUE(b.fechou());
        EXPECT_FALSE(b.sonda.ativa());
        EXPECT_EQ(b.enlace.controlador_ok, c.ok);
        EXPECT_EQ(b.mensagens(), c.mensagens);
        EXPECT_EQ(b.cor(), c.cor);
        // The two-character answer is compared as a number, so "05" must give 5.
        EXPECT_EQ(b.enlace.modelo_respondido, std::stoi(c.resposta));
        EXPECT_EQ(b.porta.escritas.back(), "E") << "the boot loader is told to leave";
        // The answer came to the first "V" (tick 21).
        EXPECT_EQ(b.envio_por_tique.rbegin()->first, 21);
    }
}

TEST(ModelProbe, AnAnswerThatIsNoCodeLetsTheProbeGoOn) {
    // "68" and "71" are the models UsbModelsAreNotProbed refuses; "00" and "x5" are not codes
    // either. None of them ends the probe, which then passes only by the time-out after the
    // further 2000 ms.
    for (const char* resposta : {"68", "71", "00", "x5"}) {
        Bancada b;
        b.codigo = resposta;
        b.aceita();
        b.roda(1500);
        EXPECT_TRUE(b.sonda.ativa()) << resposta;
        EXPECT_FALSE(b.fechou()) << resposta;
        b.roda(2000);
        EXPECT_TRUE(b.enlace.controlador_ok) << resposta << ": ends by the time-out";
    }
}

TEST(ModelProbe, ModelsWithoutProbeSendNothingAndPassByTheTimeOut) {
    Bancada b;
    b.tipo = 21;
    b.compilado = 21;
    b.aceita();
    b.roda(3000);
    // Model 21 without avrdude writes no byte at all during the whole 3000 ms.
    EXPECT_TRUE(b.porta.escritas.empty());
    EXPECT_TRUE(b.fechou());
    EXPECT_TRUE(b.enlace.controlador_ok);
}

TEST(ModelProbe, AnAvrdudeModelPassesOnAnyReception) {
    Bancada b;
    b.tipo = 21;
    b.enlace.grava_via_avrdude = true;
    b.aceita();
    b.roda(200);
    // Any reception after the first ticks passes an avrdude model, and the only write that follows
    // is the "E".
    b.porta.chega("?");
    b.roda(50);
    EXPECT_TRUE(b.fechou());
    EXPECT_TRUE(b.enlace.controlador_ok);
    EXPECT_EQ(b.porta.escritas, std::vector<std::string>{"E"});
    // An accepted controller turns the status caption black, whatever the road that follows.
    EXPECT_EQ(b.cor(), CorStatus::preto);
}

// While a write's mark is set the boot loader may hold a half-written program: the probe would start
// it with its "E", or stop a program that runs whole with its "prg\r" and leave it stopped. It ends
// without a pass before its first byte, also when the mark's file was left by an earlier run.
TEST(ModelProbe, AHalfWrittenProgramIsNeverStartedByTheProbe) {
    // Four runs: the mark set in this run, or a mark file written before the link is pointed at
    // its folder, each for both kinds of model.
    for (bool reinicio : {false, true})
        for (bool avrdude : {false, true}) {
            SCOPED_TRACE(std::string(avrdude ? "avrdude model" : "boot-loader model") +
                         (reinicio ? ", after a restart" : ""));
            teste::PastaTemporaria pasta;
            Bancada b;
            b.tipo = b.compilado = avrdude ? 21 : 5;
            b.enlace.grava_via_avrdude = avrdude;
            if (reinicio) {
                std::ofstream(pasta / nome_arquivo_marca) << "ttyUSB1\n";
                b.enlace.marca_gravacao().define_pasta(pasta.caminho());
            } else {
                b.enlace.marca_gravacao().marca("ttyUSB1");
            }
            b.codigo = "05";
            b.aceita();
            // The avrdude model also gets a reception, as in the previous test, to show that a
            // reception does not pass it while the mark stands.
            b.roda(avrdude ? 200 : 1500);
            if (avrdude) {
                b.porta.chega("?");
                b.roda(50);
            }
            EXPECT_TRUE(b.fechou());
            EXPECT_FALSE(b.sonda.ativa());
            EXPECT_FALSE(b.enlace.controlador_ok);
            EXPECT_TRUE(b.porta.escritas.empty());
            // The port is never opened, so not a single byte can reach the boot loader.
            EXPECT_EQ(b.porta.aberturas, 0);
            ASSERT_EQ(b.mensagens().size(), 1u);
            EXPECT_TRUE(b.mensagens()[0].starts_with(texto_gravacao_incompleta)) << b.mensagens()[0];
            // The message names the port taken from the mark.
            EXPECT_NE(b.mensagens()[0].find("ttyUSB1"), std::string::npos) << b.mensagens()[0];
            EXPECT_EQ(b.cor(), CorStatus::vermelho);
        }
}

TEST(ModelProbe, UsbModelsAreNotProbed) {
    for (int modelo : {68, 71}) {
        Bancada b;
        b.tipo = modelo;
        // Set beforehand to show that the refusal clears an earlier pass.
        b.enlace.controlador_ok = true;
        b.aceita();
        EXPECT_FALSE(b.sonda.ativa());
        EXPECT_TRUE(b.fechou());
        EXPECT_FALSE(b.enlace.controlador_ok);
        EXPECT_EQ(b.cor(), CorStatus::vermelho);
        EXPECT_EQ(b.porta.aberturas, 0);
    }
}

TEST(ModelProbe, AFailedOpenStartsNothingAndClearsTheProbeFlag) {
    Bancada b;
    b.porta.falha_abertura = true;
    b.aceita();
    EXPECT_FALSE(b.sonda.ativa());
    EXPECT_FALSE(b.enlace.modos.testando_controlador);
    EXPECT_FALSE(b.enlace.controlador_ok);
    ASSERT_EQ(b.mensagens().size(), 1u);
    EXPECT_EQ(b.efeitos.front().mensagens.front().titulo, "ERRO !!!");
    // Bytes that arrive after the failed open are not read as a model answer, so modelo_respondido
    // keeps its 0.
    b.porta.chega("05");
    b.roda(50);
    EXPECT_EQ(b.enlace.modelo_respondido, 0) << "nothing takes what arrives as an answer";
}

TEST(ModelProbe, LeavingEndsTheProbeWithoutPass) {
    Bancada b;
    b.aceita();
    b.roda(200);
    b.enlace.controlador_ok = true; // as an earlier probe left it
    const EfeitosSonda e = b.sonda.Button2Click();
    EXPECT_TRUE(e.fecha_dialogo);
    EXPECT_EQ(e.cor_status, CorStatus::vermelho);
    EXPECT_FALSE(b.enlace.controlador_ok);
    EXPECT_FALSE(b.sonda.ativa());
    EXPECT_FALSE(b.enlace.modos.testando_controlador);
}

TEST(ModelProbe, ALostPortEndsTheProbeWithOneMessage) {
    Bancada b;
    b.aceita();
    // 60 ms lets exactly one tick run, at 50 ms, before the port is lost.
    b.roda(60);
    b.porta.perdida = true;
    b.roda(1000);
    EXPECT_FALSE(b.sonda.ativa());
    EXPECT_EQ(b.mensagens(), std::vector<std::string>{std::string(texto_porta_desconectada)});
    EXPECT_FALSE(b.enlace.controlador_ok);
    // The dead port is closed, so nothing more is tried on it and the next open opens it afresh.
    EXPECT_FALSE(b.porta.aberta());
    // The link no longer owns the port once it is closed.
    EXPECT_FALSE(b.enlace.dono_porta().dono());
}

TEST(ModelProbe, PickingAModelSetsTheModelNumber) {
    Bancada b;
    const EfeitosSonda e = b.sonda.ComboBox1Change(40);
    // The list index is zero-based and the model number is that index plus one, so 40 gives 41.
    EXPECT_EQ(b.tipo, 41);
    EXPECT_TRUE(e.modelo_mudou);
}

} // namespace
