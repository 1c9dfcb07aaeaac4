// "Conecta / Grava PLC" against the virtual controller on the fake clock: the probe, the type
// query and cross-check, the page download into the controller's flash, the avrdude and USB roads
// with a scripted tool runner, and each injected fault ending with one message and no success.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ide/link/conecta_grava.h"
#include "ide/link/depurador.h"
#include "ide/link/modbus.h"
#include "ide/link/recupera_firmware.h"
#include "ide/link/sonda.h"
#include "tests/support/ferramenta_falsa.h"
#include "tests/support/pasta_temporaria.h"
#include "tests/support/porta_virtual.h"

using namespace korvel;
using namespace korvel::compilado;
using namespace korvel::link;
using namespace std::string_literals;
using ferramentas::Configuracao;
using ferramentas::ControladorVirtual;
using ferramentas::Modo;

namespace {

ImagemHex imagem_de(int n) {
    ImagemHex im;
    for (int k = 1; k <= n; ++k)
        im.imagem_download[k] = static_cast<std::uint8_t>(k * 29 + 13);
    im.total_download = n;
    return im;
}

// The virtual controller's port, telling each write to `antes_de_escrever` before it goes.
struct PortaVigiada : teste::PortaVirtual {
    using PortaVirtual::PortaVirtual;
    std::function<void(std::string_view)> antes_de_escrever;
    void escreve(std::string_view bytes) override {
        if (antes_de_escrever) antes_de_escrever(bytes);
        PortaVirtual::escreve(bytes);
    }
};

struct Bancada {
    teste::PastaTemporaria tmp;
    teste::RelogioFalso relogio;
    ControladorVirtual cv;
    PortaVigiada porta{relogio, cv};
    Enlace enlace{porta, relogio};
    FakeToolRunner ferramentas;
    int tipo;
    int compilado;
    Sonda sonda{enlace, tipo, compilado};
    std::shared_ptr<ImagemHex> imagem;
    std::optional<ConectaGrava> cg;
    std::vector<EfeitosGravacao> efeitos;
    bool fecha_dialogo = false;
    std::vector<std::string> mensagens_sonda; // the model dialog's boxes
    int passo_progresso = 200;                // as the last compile left it
    std::function<void()> a_cada_ms;          // runs after every millisecond of roda()

    explicit Bancada(Configuracao c, int modelo = 5, int bytes = 130)
        : cv(c), tipo(modelo), compilado(modelo), imagem(std::make_shared<ImagemHex>(imagem_de(bytes))) {
        porta.ao_receber = [this] { enlace.recebe(); };
        enlace.modelo_atual = [this] { return tipo; };
        enlace.marca_gravacao().define_pasta(tmp.caminho()); // as the start-up does, beside "config.prx"
        sonda.ao_efeito = [this](const EfeitosSonda& e) {
            fecha_dialogo |= e.fecha_dialogo;
            for (const auto& m : e.mensagens)
                mensagens_sonda.push_back(m.texto);
        };
        ConectaGrava::Contexto ctx;
        ctx.tipo_controlador = &tipo;
        ctx.imagem = imagem;
        ctx.inicio_bloco = 0x1000;
        ctx.dir_base = tmp.caminho();
        ctx.dir_inicial = tmp.caminho();
        ctx.pasta_dispositivos = tmp / "dev";
        ctx.passo_progresso = &passo_progresso;
        cg.emplace(enlace, ferramentas, ctx);
        cg->ao_efeito = [this](const EfeitosGravacao& e) {
            efeitos.push_back(e);
            if (e.mostra_dialogo_modelo) {
                // The user presses "Aceitar" in the model dialog.
                sonda.FormActivate();
                const EfeitosSonda s = sonda.Button1Click();
                fecha_dialogo |= s.fecha_dialogo;
                for (const auto& m : s.mensagens)
                    mensagens_sonda.push_back(m.texto);
            }
        };
    }

    void clica() { cg->SpeedButton27Click(); }

    // A write whose 60th answer (a download command's) never comes: it stalls part-way.
    void trava_download() {
        cv.configuracao().falhas.descarta = 60;
        clica();
        roda(30'000);
        ASSERT_EQ(cg->fim(), FimGravacao::falhou);
    }

    // The Qt room's timers on the clock, one millisecond at a time, for up to `ms` or until the
    // write ended.
    void roda(int ms) {
        for (int k = 0; k < ms; ++k) {
            relogio.avanca(1);
            porta.entrega();
            enlace.passo();
            if (sonda.ativa() && relogio.agora_ms() % intervalo_sonda_ms == 0) {
                const EfeitosSonda s = sonda.TestaControladorTimer();
                fecha_dialogo |= s.fecha_dialogo;
            }
            if (fecha_dialogo) {
                fecha_dialogo = false;
                cg->dialogo_fechado();
            }
            cg->passo();
            if (a_cada_ms) a_cada_ms();
            if (cg->fim() != FimGravacao::nenhum && !cg->ativo()) return;
        }
    }

    std::vector<std::string> mensagens() const {
        std::vector<std::string> m;
        for (const auto& e : efeitos)
            for (const auto& x : e.mensagens)
                m.push_back(x.texto);
        return m;
    }
    std::optional<bool> ultimo(std::optional<bool> EfeitosGravacao::*campo) const {
        std::optional<bool> v;
        for (const auto& e : efeitos)
            if (e.*campo) v = e.*campo;
        return v;
    }
    // What the boot loader received from the download's "M" on.
    std::vector<std::string> desde_m() const {
        std::vector<std::string> v;
        bool m = false;
        for (const auto& k : cv.comandos()) {
            m |= k.modo == Modo::boot && k.bytes[0] == 'M';
            if (m) v.push_back(k.bytes);
        }
        return v;
    }
    int respostas() const {
        int n = 0;
        for (const std::string& r : cv.registro())
            n += r.size() > 11 && r[11] == '>';
        return n;
    }
    // "Recupera Firmware" through the boot loader, avrdude succeeding, then the wizard closed.
    void recupera() {
        RecuperaFirmware rf(enlace, ferramentas, {&tipo, tmp.caminho(), tmp.caminho(), tmp / "dev", {}});
        std::optional<std::string> botao;
        rf.ao_efeito = [&](const EfeitosRecuperacao& e) {
            if (e.botao_texto) botao = e.botao_texto;
        };
        rf.Grav_firmwareExecute();
        for (int k = 0; k < 3; ++k)
            rf.Button1Click(); // ... "Conectar"
        for (int t = 0; t < 2000 && botao != "Atualiza Firmware"; ++t) {
            relogio.avanca(1);
            porta.entrega();
            enlace.passo();
            if (rf.timer3_ativo() && relogio.agora_ms() % intervalo_timer3_ms == 0) rf.Timer3Timer();
        }
        ASSERT_EQ(botao, "Atualiza Firmware");
        const std::size_t antes = ferramentas.execucoes().size();
        rf.Button1Click();
        ASSERT_EQ(ferramentas.execucoes().size(), antes + 1); // avrdude, through the boot loader
        ferramentas.termina(0);
        rf.FormClose();
    }
    bool marcada() const {
        return std::filesystem::exists(std::filesystem::symlink_status(tmp / nome_arquivo_marca));
    }
    bool flash_igual() const {
        const auto& f = cv.flash().bytes();
        for (int k = 1; k <= imagem->total_download; ++k)
            if (f[0x1000 + static_cast<unsigned>(k) - 1] != imagem->imagem_download[k]) return false;
        return true;
    }
};

// The download as it crossed the line, from the "M" command on: commands framed by their first
// byte and length, CRs counted as they arrive.
struct VistaLinha {
    int max_sem_resposta = 0;          // commands out with no CR back, at the worst moment
    std::int64_t ultima_resposta = -1; // the last CR before "E"
    std::int64_t e = -1;               // "E" went out
    // Every byte from "M" to before "E", with its time.
    std::vector<std::pair<std::int64_t, char>> bytes;

    explicit VistaLinha(const teste::PortaVirtual& porta) {
        bool m = false;
        int enviados = 0, crs = 0, faltam = 0;
        for (const auto& p : porta.linha) {
            if (p.chegada) {
                if (!m || e >= 0) continue;
                const int n = static_cast<int>(std::count(p.bytes.begin(), p.bytes.end(), '\r'));
                crs += n;
                if (n > 0) ultima_resposta = p.ms;
                continue;
            }
            for (char c : p.bytes) {
                if (!m && c != 'M') continue;
                m = true;
                if (e >= 0) return;
                if (faltam == 0) {
                    if (c == 'E') {
                        e = p.ms;
                        return;
                    }
                    faltam = c == 'M' || c == 'A' ? 3 : c == 'c' || c == 'C' ? 2 : 1;
                    ++enviados;
                    max_sem_resposta = std::max(max_sem_resposta, enviados - crs);
                }
                --faltam;
                bytes.emplace_back(p.ms, c);
            }
        }
    }
};

// The download's bytes with the pause each must keep after the byte before it, from its steps.
std::vector<Escrita> no_papel(const ImagemHex& im) {
    EstadoDownload e = reinicia_download(0x1000);
    std::vector<Escrita> w = inicia_download(e);
    while (e.gravando_serial)
        for (const Escrita& x : passo_download(e, im.imagem_download, im.total_download))
            if (!x.bytes.empty()) w.push_back(x);
    return w;
}

} // namespace

class SerialComTamanho : public ::testing::TestWithParam<int> {};

TEST_P(SerialComTamanho, Model5WritesItsImageIntoTheFlashAndLeavesTheBootLoader) {
    Bancada b({}, 5, GetParam());
    b.clica();
    b.roda(20'000);
    ASSERT_EQ(b.cg->fim(), FimGravacao::gravado) << ::testing::PrintToString(b.mensagens());
    EXPECT_TRUE(b.flash_igual());
    EXPECT_TRUE(b.cv.flash().perigos().empty());
    EXPECT_EQ(b.cv.modo(), Modo::rodando); // "E" came last
    EXPECT_EQ(b.cv.comandos().back().bytes, "E");
    EXPECT_TRUE(b.mensagens().empty());
    EXPECT_EQ(b.ultimo(&EfeitosGravacao::depuracao_habilitada), true);
    EXPECT_EQ(b.ultimo(&EfeitosGravacao::grava_habilitado), true);
    EXPECT_FALSE(b.porta.aberta());
    // The running program heard the probe's "prg\r", then "TC\r", then "prg\r" again.
    EXPECT_EQ(b.cv.fluxo(Modo::rodando).substr(0, 4), "prg\r");
    EXPECT_NE(b.cv.fluxo(Modo::rodando).find("TC\rprg\r"), std::string::npos);
    // The port name was saved on the write.
    EXPECT_TRUE(std::filesystem::exists(b.tmp / "config.prx"));
}

INSTANTIATE_TEST_SUITE_P(ConectaGrava, SerialComTamanho, ::testing::Values(64, 65, 128, 129, 130, 2000));

TEST(ConectaGrava, TypeAnswerChoosesTheRoad) {
    struct Caso {
        int modelo;
        std::string tipo; // what "TC\r" gets
        const char* mensagem;
        bool avrdude;
    };
    const Caso casos[] = {
        {5, "", texto_plc_nao_encontrado, false},
        {5, "xIHM1", texto_plc_nao_encontrado, false},
        {5, "IHM1\r", texto_plc_nao_encontrado, false},
        {5, "IHM2", texto_plc_nao_encontrado, false}, // not a model written by avrdude
        {21, "IHM2", nullptr, true},
        {34, "IHM2", nullptr, true},                    // not in the avrdude flag's set, still avrdude
        {21, "IHM1", texto_modelo_nao_gravavel, false}, // the probe skips it: no code
    };
    for (const Caso& c : casos) {
        Configuracao cfg;
        cfg.modelo = c.modelo;
        Bancada b(cfg, c.modelo);
        b.cv.configuracao().tipo = c.tipo; // "" too: no answer at all
        b.clica();
        b.roda(8000);
        const auto m = b.mensagens();
        if (c.mensagem) {
            EXPECT_EQ(m, std::vector<std::string>{c.mensagem}) << c.modelo << " " << c.tipo;
            EXPECT_EQ(b.cg->fim(), FimGravacao::falhou);
        }
        ASSERT_EQ(!b.ferramentas.execucoes().empty(), c.avrdude) << c.modelo << " " << c.tipo;
        EXPECT_EQ(b.tipo, c.modelo); // the chosen model never changes here
        EXPECT_NE(b.ultimo(&EfeitosGravacao::depuracao_habilitada), true);
    }
}

// The type answer and the model code together, past the probe: the cross-check, the "13M16" road and
// the avrdude group's status display. `ouvido` is what the probe of a model it does not ask hears on
// the line (its decoded code is the one the cross-check sees).
TEST(ConectaGrava, CrossCheckOfTheTypeAnswerAndTheCode) {
    struct Caso {
        const char* nome;
        int modelo;
        std::string ouvido;
        std::string tipo;
        std::vector<std::string> mensagens;
        int tipo_depois;
        std::optional<std::string> label11;
        std::vector<std::string> label2; // the connection label after each step that changed it
    };
    const std::string desc = "KT-RV1/IHM desconectado";
    const Caso casos[] = {
        {"another model's code",
         21,
         "53",
         "IHM1",
         {texto_controlador_diferente},
         53,
         "Hardware conectado KT-RV31/IHM-D/32K-RTC",
         {"Hardware conectador diferente"}},
        {"13M16 from a model that is not 10",
         21,
         "21",
         "13M16",
         {texto_controlador_diferente},
         10,
         "Programando KT-RV13 M16",
         {"KT-RV13-16K conectado"}},
        {"13M16 for model 10 goes on to the status display",
         10,
         "10",
         "13M16",
         {},
         10,
         std::nullopt,
         {"KT-RV13-16K conectado", desc}},
        {"IHM1 with the model's own code: status display",
         21,
         "21",
         "IHM1",
         {},
         21,
         std::nullopt,
         {"KT-RV1/IHM conectado", desc}},
        {"no code from a model the probe does not ask",
         21,
         "",
         "IHM1",
         {texto_modelo_nao_gravavel},
         21,
         std::nullopt,
         {desc}},
        // As after a probe that timed out.
        {"no code from a model the probe asks",
         5,
         "",
         "IHM1",
         {texto_modelo_nao_identificado},
         5,
         std::nullopt,
         {desc}},
    };
    for (const Caso& c : casos) {
        Configuracao cfg;
        cfg.modelo = c.modelo;
        cfg.tipo = c.tipo;
        Bancada b(cfg, c.modelo);
        b.clica();
        if (!c.ouvido.empty()) b.enlace.acrescenta(c.ouvido);
        if (c.modelo == 5) {
            for (int k = 0; k < 5000 && b.cg->contador_passos() == 0; ++k)
                b.roda(1);
            b.enlace.modelo_respondido = 0;
        }
        b.roda(15'000);
        EXPECT_EQ(b.mensagens(), c.mensagens) << c.nome;
        EXPECT_EQ(b.tipo, c.tipo_depois) << c.nome;
        std::optional<std::string> label11;
        std::vector<std::string> label2;
        for (const auto& e : b.efeitos) {
            if (e.label11) label11 = e.label11;
            if (e.label2) label2.push_back(*e.label2);
        }
        EXPECT_EQ(label11, c.label11) << c.nome;
        EXPECT_EQ(label2, c.label2) << c.nome;
        // Nothing was written on any of these roads, nor did anyone claim it.
        EXPECT_EQ(b.cv.fluxo(Modo::boot).find('M'), std::string::npos) << c.nome;
        EXPECT_NE(b.cg->fim(), FimGravacao::gravado) << c.nome;
        EXPECT_FALSE(b.cg->ativo()) << c.nome;
        EXPECT_FALSE(b.porta.aberta()) << c.nome;
        EXPECT_EQ(b.ultimo(&EfeitosGravacao::grava_habilitado), true) << c.nome;
    }
}

TEST(ConectaGrava, TheAvrdudeGroupsStatusDisplayEndsWithBothButtonsBack) {
    Configuracao cfg;
    cfg.modelo = 21;
    cfg.tipo = "IHM1";
    Bancada b(cfg, 21);
    b.clica();
    b.enlace.acrescenta("21");
    b.roda(3200 + 100 * 30);
    // From tick 30 the status shows "Gravando Firmware..." for 5 s, the port already closed.
    std::optional<std::string> mensagem;
    for (const auto& e : b.efeitos)
        if (e.status_mensagem) mensagem = e.status_mensagem;
    EXPECT_EQ(mensagem, "Gravando Firmware...");
    EXPECT_FALSE(b.porta.aberta());
    EXPECT_TRUE(b.cg->ativo());
    b.roda(5100);
    EXPECT_FALSE(b.cg->ativo());
    EXPECT_TRUE(b.mensagens().empty());
    EXPECT_EQ(b.ultimo(&EfeitosGravacao::grava_habilitado), true);
    EXPECT_EQ(b.ultimo(&EfeitosGravacao::depuracao_habilitada), true);
    EXPECT_EQ(b.ultimo(&EfeitosGravacao::status_visivel), false);
    EXPECT_FALSE(b.marcada()) << "nothing that could change the flash went out";
}

TEST(ConectaGrava, AvrdudeRoadCountsTheToolsExitCode) {
    for (int codigo : {0, 1}) {
        Configuracao cfg;
        cfg.modelo = 21;
        Bancada b(cfg, 21);
        b.clica();
        b.roda(8000);
        ASSERT_EQ(b.ferramentas.execucoes().size(), 1u);
        const auto& exec = b.ferramentas.execucoes()[0];
        EXPECT_EQ(exec.argv,
                  (std::vector<std::string>{"avrdude", "-P", (b.tmp / "dev" / "ttyVC0").string(), "-p", "m16",
                                            "-c", "avr910", "-U", "flash:w:PLC_download.hex"}));
        // The wake-up bytes went out before the tool ran, the port closed.
        EXPECT_NE(b.cv.fluxo(Modo::rodando).find("\r\rprg\r"), std::string::npos);
        EXPECT_FALSE(b.porta.aberta());
        // The tool wait moves the status bar in steps of 40, at avrdude's pace.
        EXPECT_EQ(b.passo_progresso, passo_progresso_gravacao);
        EXPECT_TRUE(b.cg->ferramenta_rodando());
        EXPECT_EQ(b.cg->intervalo_ferramenta_ms(), 50);
        b.ferramentas.termina(codigo);
        b.roda(100);
        EXPECT_FALSE(b.cg->ferramenta_rodando());
        if (codigo == 0) {
            EXPECT_EQ(b.mensagens(), std::vector<std::string>{texto_fim_avrdude});
            EXPECT_EQ(b.cv.comandos().back().bytes, "E");
            EXPECT_EQ(b.ultimo(&EfeitosGravacao::depuracao_habilitada), true);
        } else {
            ASSERT_EQ(b.mensagens().size(), 1u);
            EXPECT_NE(b.mensagens()[0].find("avrdude (código 1)"), std::string::npos);
            EXPECT_NE(b.cv.comandos().back().bytes, "E");
            EXPECT_EQ(b.ultimo(&EfeitosGravacao::depuracao_habilitada), false);
        }
    }
}

TEST(ConectaGrava, ProbeOfAnotherModelStopsBeforeAnything) {
    Configuracao cfg;
    cfg.codigo = "07";
    Bancada b(cfg, 5);
    b.clica();
    b.roda(8000);
    EXPECT_EQ(b.cv.fluxo(Modo::rodando).find("TC\r"), std::string::npos);
    EXPECT_FALSE(b.cg->ativo());
}

TEST(ConectaGrava, InjectedFaultsEndWithOneMessageAndNoSuccess) {
    struct Caso {
        const char* nome;
        void (*ajusta)(Configuracao&);
        std::string mensagem;
    };
    const Caso casos[] = {
        // The 60th command is a download command: its answer never comes.
        {"dropped reply", [](Configuracao& c) { c.falhas.descarta = 60; },
         std::string(texto_download_sem_resposta) + "\r" + texto_gravacao_incompleta},
        // Nothing is written to find out why the answers stopped: any byte could start the program.
        {"disconnect mid-download", [](Configuracao& c) { c.falhas.desconecta_apos = 80; },
         std::string(texto_download_sem_resposta) + "\r" + texto_gravacao_incompleta},
        // Its CR alone does not count: the download never begins, and no "E" follows.
        {"lone CR answering the start", [](Configuracao& c) { c.m_cr_sozinho = true; },
         std::string(texto_download_sem_resposta) + "\r" + texto_gravacao_incompleta},
        // Lost with two commands in flight.
        {"dropped late reply",
         [](Configuracao& c) {
             c.falhas.descarta = 60;
             c.falhas.atraso = 40'000;
         },
         std::string(texto_download_sem_resposta) + "\r" + texto_gravacao_incompleta},
        {"garbage before every reply", [](Configuracao& c) { c.falhas.lixo = "#"; },
         texto_plc_nao_encontrado},
        // The probe times out and lets the write go on; the type query finds nobody.
        {"silence", [](Configuracao& c) { c.falhas.silencio = true; }, texto_plc_nao_encontrado},
    };
    for (const Caso& c : casos) {
        Configuracao cfg;
        c.ajusta(cfg);
        Bancada b(cfg, 5);
        b.clica();
        b.roda(30'000);
        EXPECT_EQ(b.cg->fim(), FimGravacao::falhou) << c.nome;
        EXPECT_EQ(b.mensagens(), std::vector<std::string>{c.mensagem}) << c.nome;
        const auto e = b.desde_m();
        EXPECT_EQ(std::count(e.begin(), e.end(), "E"), 0) << c.nome;
        EXPECT_NE(b.ultimo(&EfeitosGravacao::depuracao_habilitada), true) << c.nome;
        EXPECT_FALSE(b.porta.aberta()) << c.nome;
        EXPECT_FALSE(b.cg->ativo()) << c.nome;
    }
}

// Answers that come late must not let commands pile up: the page step sends two commands on one
// answer, so without a limit every page adds one more command in flight. The stream itself, and
// every byte's pause, stay what they are with a prompt controller.
TEST(ConectaGrava, NoMoreThanTwoCommandsAreEverUnanswered) {
    struct Caso {
        const char* nome;
        ferramentas::Micros atraso;
        int partes;
    };
    const Caso casos[] = {
        {"prompt", 0, 1},
        {"40 ms late", 40'000, 1},
        {"40 ms late, in two pieces", 40'000, 2},
    };
    std::optional<std::string> fluxo_pronto;
    for (const Caso& c : casos) {
        Configuracao cfg;
        cfg.falhas.atraso = c.atraso;
        cfg.falhas.partes = c.partes;
        cfg.falhas.intervalo_partes = 15'000;
        Bancada b(cfg, 5, 300);
        b.clica();
        b.roda(60'000);
        ASSERT_EQ(b.cg->fim(), FimGravacao::gravado) << c.nome << ::testing::PrintToString(b.mensagens());
        EXPECT_TRUE(b.flash_igual()) << c.nome;
        const VistaLinha v(b.porta);
        EXPECT_LE(v.max_sem_resposta, 2) << c.nome;
        // The probe before it asks "V" until its answer comes, so the stream is compared from "M".
        const std::string boot = b.cv.fluxo(Modo::boot);
        const std::string fluxo = boot.substr(std::min(boot.size(), boot.find('M')));
        if (!fluxo_pronto) fluxo_pronto = fluxo;
        EXPECT_EQ(fluxo, *fluxo_pronto) << c.nome;
        const auto papel = no_papel(*b.imagem);
        ASSERT_EQ(v.bytes.size(), papel.size()) << c.nome;
        for (std::size_t k = 1; k < papel.size(); ++k) {
            ASSERT_EQ(v.bytes[k].second, papel[k].bytes[0]) << c.nome << " byte " << k;
            ASSERT_GE(v.bytes[k].first - v.bytes[k - 1].first, papel[k].pausa_ms) << c.nome << " byte " << k;
        }
    }
}

// "E" goes out at the sequencer's first tick after the last answer, however long the download ran:
// its paced writes never hold the ticks back.
TEST(ConectaGrava, TheEndGoesOutAtTheNextTickAfterTheLastAnswer) {
    struct Caso {
        ferramentas::Micros atraso;
        int bytes;
    };
    for (const Caso& c : {Caso{0, 2000}, Caso{40'000, 300}}) {
        Configuracao cfg;
        cfg.falhas.atraso = c.atraso;
        Bancada b(cfg, 5, c.bytes);
        b.clica();
        b.roda(120'000);
        ASSERT_EQ(b.cg->fim(), FimGravacao::gravado) << c.atraso;
        const VistaLinha v(b.porta);
        ASSERT_GE(v.e, 0);
        // The download outlasted the sequencer's tick 50, so its ticks ran meanwhile.
        EXPECT_GT(v.ultima_resposta - v.bytes.front().first, 15 * intervalo_timer5_ms) << c.atraso;
        EXPECT_LE(v.e - v.ultima_resposta, intervalo_timer5_ms) << c.atraso;
    }
}

// A CR beyond the commands sent is no answer of the boot loader: a noisy line, or another talker.
// Taken as answers, such CRs would run the download into nothing and end it like a success.
TEST(ConectaGrava, MoreAnswersThanCommandsEndTheWriteAsAStall) {
    struct Caso {
        const char* nome;
        bool desliga;
    };
    for (const Caso& c : {Caso{"powered off on a noisy line", true}, Caso{"noise over the answers", false}}) {
        Bancada b({}, 5, 300);
        b.clica();
        for (int k = 0; k < 20'000 && b.desde_m().size() < 40; ++k)
            b.roda(1);
        ASSERT_EQ(b.desde_m().size(), 40u) << c.nome;
        if (c.desliga) b.cv.desliga(b.relogio.agora_ms() * 1000);
        b.cv.configuracao().falhas.ruido = "X\r";
        b.roda(30'000);
        EXPECT_EQ(b.cg->fim(), FimGravacao::falhou) << c.nome;
        EXPECT_EQ(b.mensagens(), std::vector<std::string>{std::string(texto_download_respostas_a_mais) +
                                                          "\r" + texto_gravacao_incompleta})
            << c.nome;
        const VistaLinha v(b.porta);
        EXPECT_LT(v.e, 0) << c.nome;
        EXPECT_TRUE(b.enlace.marca_gravacao().ativa()) << c.nome;
        EXPECT_NE(b.ultimo(&EfeitosGravacao::depuracao_habilitada), true) << c.nome;
        EXPECT_FALSE(b.porta.aberta()) << c.nome;
    }
}

// The bar counts the image bytes the port has taken: at every position it shows, the line already
// carried that image byte, and the last one shown is the whole image.
TEST(ConectaGrava, TheProgressPositionNeverRunsAheadOfTheBytesThePortTook) {
    for (const ferramentas::Micros atraso : {ferramentas::Micros{0}, ferramentas::Micros{40'000}}) {
        Configuracao cfg;
        cfg.falhas.atraso = atraso;
        Bancada b(cfg, 5, 129);
        // The furthest image byte on the line so far, from the boot loader's addressing: "A" sets the
        // word, "c" fills its low byte, "C" its high byte and moves on one word.
        auto na_linha = [&b] {
            int mais = 0, palavra = 0, faltam = 0;
            char cmd = 0;
            std::string args;
            bool m = false;
            for (const auto& p : b.porta.linha) {
                if (p.chegada) continue;
                for (char ch : p.bytes) {
                    if (!m && ch != 'M') continue;
                    m = true;
                    if (faltam == 0) {
                        cmd = ch;
                        args.clear();
                        faltam = ch == 'M' || ch == 'A' ? 2 : ch == 'c' || ch == 'C' ? 1 : 0;
                        continue;
                    }
                    args += ch;
                    if (--faltam > 0) continue;
                    const auto u = [&](std::size_t k) { return static_cast<unsigned char>(args[k]); };
                    if (cmd == 'A') palavra = u(0) * 256 + u(1);
                    if (cmd == 'c' || cmd == 'C')
                        mais = std::max(mais, 2 * palavra + (cmd == 'C') - 0x1000 + 1);
                    if (cmd == 'C') ++palavra;
                }
            }
            return mais;
        };
        std::vector<std::pair<int, int>> vistas; // position shown, image bytes on the line
        b.cg->ao_efeito = [&](const EfeitosGravacao& e) {
            b.efeitos.push_back(e);
            if (e.mostra_dialogo_modelo) b.fecha_dialogo |= b.sonda.Button1Click().fecha_dialogo;
            if (e.progresso_posicao && *e.progresso_posicao > 0)
                vistas.emplace_back(*e.progresso_posicao, na_linha());
        };
        b.clica();
        b.roda(60'000);
        ASSERT_EQ(b.cg->fim(), FimGravacao::gravado) << atraso;
        ASSERT_FALSE(vistas.empty());
        for (const auto& [posicao, linha] : vistas)
            ASSERT_LE(posicao, linha) << atraso;
        EXPECT_EQ(vistas.back().first, 129) << atraso;
        EXPECT_GT(vistas.size(), 100u) << atraso; // it moves along, not once at the end
    }
}

// The mark is on the disk before the download's "M", the first byte that can change the flash, and
// goes when the last answer comes in, before the "E"; nothing before "M" sets it.
TEST(ConectaGrava, TheMarkFileExistsFromTheStartCommandToTheLastAnswer) {
    Bancada b({}, 5, 130);
    std::vector<std::pair<std::string, bool>> escritas; // each write, and whether the file was there
    b.porta.antes_de_escrever = [&](std::string_view bytes) { escritas.emplace_back(bytes, b.marcada()); };
    std::optional<std::int64_t> sumiu; // when the file went, once it had been there
    b.a_cada_ms = [&] {
        if (!sumiu && !b.marcada() && !escritas.empty() && escritas.back().second)
            sumiu = b.relogio.agora_ms();
    };
    b.clica();
    b.roda(20'000);
    ASSERT_EQ(b.cg->fim(), FimGravacao::gravado);
    const auto m =
        std::find_if(escritas.begin(), escritas.end(), [](const auto& w) { return w.first == "M"; });
    ASSERT_NE(m, escritas.end());
    ASSERT_EQ(escritas.back().first, "E");
    // The first write that went out with the file in the wrong state, if any.
    const auto errada = std::find_if(escritas.begin(), escritas.end(), [&](const auto& w) {
        return w.second != (&w >= &*m && &w != &escritas.back());
    });
    EXPECT_EQ(errada - escritas.begin(), escritas.end() - escritas.begin())
        << "\"" << errada->first << "\" went out with the file " << (errada->second ? "there" : "missing");
    const VistaLinha v(b.porta);
    EXPECT_EQ(sumiu, v.ultima_resposta);
    EXPECT_FALSE(b.marcada());
}

// avrdude writes the whole flash: the mark is on the disk while it runs, and only its exit status 0
// clears it. One that exited otherwise or was killed leaves it, and the next write's probe sends
// nothing; one that never started leaves the folder as it was.
TEST(ConectaGrava, TheAvrdudeRoadsMarkLastsFromTheToolsStartToItsExitStatusZero) {
    FimFerramenta morto;
    morto.como = FimFerramenta::Como::caiu;
    morto.detalhe = "o programa terminou de forma anormal";
    struct Caso {
        const char* nome;
        FimFerramenta fim;
        bool marca_fica;
    };
    const Caso casos[] = {
        {"exit status 0", FimFerramenta::saida_com(0), false},
        {"exit status 1", FimFerramenta::saida_com(1), true},
        {"killed by a signal", morto, true},
        {"never started", FimFerramenta::falha_inicio("não foi possível iniciar avrdude"), false},
    };
    for (const Caso& c : casos) {
        Configuracao cfg;
        cfg.modelo = 21;
        Bancada b(cfg, 21);
        b.clica();
        b.roda(8000);
        ASSERT_EQ(b.ferramentas.execucoes().size(), 1u) << c.nome;
        EXPECT_TRUE(b.marcada()) << c.nome;
        b.ferramentas.termina(c.fim);
        b.roda(100);
        EXPECT_EQ(b.marcada(), c.marca_fica) << c.nome;
        ASSERT_EQ(b.mensagens().size(), 1u) << c.nome;
        EXPECT_EQ(b.mensagens()[0].find(texto_gravacao_incompleta) != std::string::npos, c.marca_fica)
            << c.nome << ": " << b.mensagens()[0];
        if (!c.marca_fica) continue;
        EXPECT_NE(b.cv.comandos().back().bytes, "E") << c.nome;
        const std::size_t antes = b.cv.comandos().size();
        b.clica();
        b.roda(10'000);
        EXPECT_EQ(b.cv.comandos().size(), antes) << c.nome;
        ASSERT_EQ(b.mensagens_sonda.size(), 1u) << c.nome;
        EXPECT_TRUE(b.mensagens_sonda[0].starts_with(texto_gravacao_incompleta)) << c.nome;
    }
}

// Another Korvel1 on the same folder begins a write: its mark stops every road of this one at its
// next byte, whatever the road asked before (a MODBUS follow-up read, the debug poll, the probe).
TEST(ConectaGrava, AMarkSetByAnotherKorvel1StopsEveryRoadBeforeItsNextByte) {
    Bancada b({}, 5);
    auto outro_marca = [&b] {
        MarcaGravacao outro;
        outro.define_pasta(b.tmp.caminho());
        ASSERT_EQ(outro.marca("ttyUSB3"), std::nullopt);
    };
    std::vector<std::string> mensagens;
    auto guarda = [&](const std::vector<Mensagem>& m) {
        for (const Mensagem& x : m)
            mensagens.push_back(x.texto);
    };
    AjusteModbus modbus(b.enlace);
    TabelasDepuracao tabelas;
    Depurador depurador(b.enlace, tabelas);
    compilado::TListaConsultas lista;
    lista[1] = "VI\r";
    depurador.define_lista(lista);
    depurador.ao_efeito = [&](const EfeitosDepuracao& e) { guarda(e.mensagens); };
    auto roda = [&](int ms) {
        for (int k = 0; k < ms; ++k) {
            b.relogio.avanca(1);
            b.porta.entrega();
            b.enlace.passo();
            guarda(modbus.tick().mensagens);
            const EfeitosDepuracao d = depurador.Timer4Timer();
            guarda(d.mensagens);
            if (b.sonda.ativa() && b.relogio.agora_ms() % intervalo_sonda_ms == 0)
                guarda(b.sonda.TestaControladorTimer().mensagens);
        }
    };
    struct Caso {
        const char* nome;
        std::function<void()> comeca;
    };
    const Caso casos[] = {
        {"the MODBUS follow-up read", [&] { guarda(modbus.Button2Click().mensagens); }},
        {"the debug poll", [&] { ASSERT_EQ(depurador.liga(), std::nullopt); }},
        {"the probe",
         [&] {
             b.sonda.FormActivate();
             guarda(b.sonda.Button1Click().mensagens);
         }},
    };
    for (const Caso& c : casos) {
        mensagens.clear();
        c.comeca();
        roda(100);
        ASSERT_TRUE(mensagens.empty()) << c.nome << ": " << mensagens[0];
        const std::size_t escritas = b.porta.escritas.size();
        ASSERT_GT(escritas, 0u) << c.nome;
        outro_marca();
        roda(3000);
        EXPECT_EQ(b.porta.escritas.size(), escritas) << c.nome;
        ASSERT_EQ(mensagens.size(), 1u) << c.nome;
        EXPECT_TRUE(mensagens[0].starts_with(texto_gravacao_incompleta)) << c.nome << ": " << mensagens[0];
        EXPECT_NE(mensagens[0].find("ttyUSB3"), std::string::npos) << c.nome;
        EXPECT_FALSE(modbus.ocupado() || depurador.ativo() || b.sonda.ativa()) << c.nome;
        EXPECT_TRUE(b.enlace.dono_porta().livre()) << c.nome;
        b.enlace.marca_gravacao().limpa();
        b.porta.escritas.clear();
    }
}

TEST(ConectaGrava, SplitRepliesStillWriteTheWholeImage) {
    Configuracao cfg;
    cfg.falhas.partes = 2;
    cfg.falhas.intervalo_partes = 3000;
    Bancada b(cfg, 5, 129);
    b.clica();
    b.roda(60'000);
    ASSERT_EQ(b.cg->fim(), FimGravacao::gravado) << ::testing::PrintToString(b.mensagens());
    EXPECT_TRUE(b.flash_igual());
    EXPECT_TRUE(b.cv.flash().perigos().empty());
}

TEST(ConectaGrava, UsbRoadRunsTheDeviceToolAndWaitsForThePort) {
    struct Caso {
        int codigo_erase;
        ferramentas::Micros volta; // when the port is back after "prg"
        std::vector<std::string> mensagens;
        FimGravacao fim;
    };
    const Caso casos[] = {
        {0, 3'000'000, {texto_programa_gravado, "MODBUS USB ATIVADO"}, FimGravacao::gravado},
        {1, 3'000'000, {}, FimGravacao::falhou},
        {0, 60'000'000, {texto_usb_sem_porta}, FimGravacao::falhou},
    };
    for (const Caso& c : casos) {
        Configuracao cfg;
        cfg.modelo = 68;
        cfg.volta_usb = c.volta;
        Bancada b(cfg, 68);
        b.cg->ao_efeito = [&b](const EfeitosGravacao& e) {
            b.efeitos.push_back(e);
            if (e.mostra_dialogo_modelo) b.fecha_dialogo = true; // "Aceitar" closes at once for 68
        };
        b.clica();
        b.roda(3000);
        ASSERT_EQ(b.ferramentas.execucoes().size(), 1u);
        EXPECT_EQ(b.ferramentas.execucoes()[0].argv,
                  (std::vector<std::string>{"dfu-programmer", "atxmega128a4u", "erase"}));
        EXPECT_EQ(b.cv.fluxo(Modo::rodando), "\x00\x06\x00\x95\x00\x00\x98\x37\rprg\r"s);
        EXPECT_FALSE(b.marcada()) << "no serial boot loader that an \"E\" could start";
        b.ferramentas.termina(c.codigo_erase);
        if (c.codigo_erase == 0) {
            b.roda(10);
            b.ferramentas.termina(0); // flash
            b.roda(10);
            b.ferramentas.termina(0); // start
            // "Aguarde Reboot!" holds the road: however long the box stays up, nothing follows it.
            b.roda(30'000);
            EXPECT_TRUE(std::any_of(b.efeitos.begin(), b.efeitos.end(),
                                    [](const EfeitosGravacao& e) { return e.aguarde_reboot; }));
            EXPECT_TRUE(b.mensagens().empty());
            EXPECT_FALSE(b.porta.aberta());
            EXPECT_TRUE(b.cg->ativo());
            b.cg->reboot_confirmado();
        }
        b.roda(12'000);
        if (c.fim == FimGravacao::gravado) {
            bool informacao = false, frente = false;
            for (const auto& e : b.efeitos) {
                frente |= e.traz_para_frente;
                for (const auto& m : e.mensagens)
                    if (m.texto == texto_programa_gravado)
                        informacao = m.icone == Icone::informacao && m.titulo == titulo_aplicacao;
            }
            EXPECT_TRUE(informacao);
            EXPECT_TRUE(frente);
            EXPECT_EQ(b.ultimo(&EfeitosGravacao::depuracao_habilitada), std::nullopt);
            b.cg->resposta_modbus_usb(true);
            b.roda(300);
            EXPECT_EQ(b.cv.celula(28), 1);
            EXPECT_EQ(b.ultimo(&EfeitosGravacao::depuracao_habilitada), true);
            EXPECT_EQ(b.ferramentas.execucoes().size(), 3u);
            EXPECT_EQ(
                b.ferramentas.execucoes()[1].argv,
                (std::vector<std::string>{"dfu-programmer", "atxmega128a4u", "flash", "PLC_download.hex"}));
        } else {
            EXPECT_NE(b.ultimo(&EfeitosGravacao::depuracao_habilitada), true);
        }
        auto m = b.mensagens();
        if (c.codigo_erase != 0) {
            ASSERT_EQ(m.size(), 1u);
            EXPECT_NE(m[0].find("dfu-programmer erase, código 1"), std::string::npos) << m[0];
        } else {
            EXPECT_EQ(m, c.mensagens);
        }
        EXPECT_EQ(b.cg->fim(), c.fim);
    }
}

TEST(ConectaGrava, UsbDeviceThatIsNotThereYetIsAskedAgain) {
    Configuracao cfg;
    cfg.modelo = 71;
    Bancada b(cfg, 71);
    b.cg->ao_efeito = [&b](const EfeitosGravacao& e) {
        b.efeitos.push_back(e);
        if (e.mostra_dialogo_modelo) b.fecha_dialogo = true;
    };
    b.clica();
    b.roda(3000);
    FimFerramenta ausente = FimFerramenta::saida_com(1);
    ausente.saida = "dfu-programmer: no device present.\n";
    ASSERT_TRUE(b.ferramentas.termina(ausente));
    b.roda(1500);
    ASSERT_EQ(b.ferramentas.execucoes().size(), 2u);
    EXPECT_EQ(b.ferramentas.execucoes()[1].argv,
              (std::vector<std::string>{"dfu-programmer", "atmega32u2", "erase"}));
    EXPECT_TRUE(b.mensagens().empty());
}

// A download that stops part-way must not start what it wrote: no "E", the boot loader keeps the
// controller, and the recovery reaches it there and writes the program again.
TEST(ConectaGrava, AStalledDownloadStartsNothingAndTheRecoveryStillReachesTheController) {
    Bancada b({}, 5);
    ASSERT_NO_FATAL_FAILURE(b.trava_download());
    const auto m = b.mensagens();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_NE(m[0].find(texto_gravacao_incompleta), std::string::npos) << m[0];
    const auto enviados = b.desde_m();
    ASSERT_FALSE(enviados.empty());
    EXPECT_EQ(std::count(enviados.begin(), enviados.end(), "E"), 0);
    EXPECT_EQ(b.cv.modo(), Modo::boot);
    EXPECT_FALSE(b.porta.aberta());
    // The mark outlives Korvel1: its file names the port of the write.
    std::ifstream marca(b.tmp / nome_arquivo_marca);
    std::string porta;
    std::getline(marca, porta);
    EXPECT_EQ(porta, "ttyVC0");

    b.cv.configuracao().falhas = {};
    ASSERT_NO_FATAL_FAILURE(b.recupera());
    EXPECT_EQ(b.cv.comandos().back().bytes, "E");
    EXPECT_EQ(b.cv.modo(), Modo::rodando);
    EXPECT_FALSE(b.enlace.marca_gravacao().ativa());
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(b.tmp / nome_arquivo_marca)));
}

// After a stalled download the boot loader reads the "E" of "RE"/"WE", or a raw debug index byte of 69,
// as "leave": every MODBUS button and "Depuração" is refused with the recovery's message instead, and
// not one byte reaches the controller.
TEST(ConectaGrava, AfterAStalledDownloadModbusAndDebuggingSendNothing) {
    Bancada b({}, 5);
    ASSERT_NO_FATAL_FAILURE(b.trava_download());
    b.cv.configuracao().falhas = {};
    const std::size_t escritas = b.porta.escritas.size();

    AjusteModbus modbus(b.enlace);
    std::vector<Mensagem> recusas;
    auto guarda = [&](const EfeitosModbus& e) {
        recusas.insert(recusas.end(), e.mensagens.begin(), e.mensagens.end());
    };
    guarda(modbus.Button1Click());
    guarda(modbus.Button2Click());
    guarda(modbus.Button3Click());
    guarda(modbus.Button4Click());
    guarda(modbus.Button5Click("69"));
    TabelasDepuracao tabelas;
    Depurador depurador(b.enlace, tabelas);
    compilado::TListaConsultas lista;
    lista[1] = std::string{'V', 'R', 69, '\r'};
    depurador.define_lista(lista);
    if (auto m = depurador.liga()) recusas.push_back(*m);
    for (int k = 0; k < 3000; ++k) { // the MODBUS timers' follow-ups and the poll, had they started
        b.relogio.avanca(1);
        b.porta.entrega();
        b.enlace.passo();
        guarda(modbus.tick());
        depurador.Timer4Timer();
    }

    ASSERT_EQ(recusas.size(), 6u);
    for (const Mensagem& m : recusas)
        EXPECT_NE(m.texto.find(texto_gravacao_incompleta), std::string::npos) << m.texto;
    EXPECT_FALSE(depurador.ativo());
    EXPECT_FALSE(modbus.ocupado());
    EXPECT_EQ(b.porta.escritas.size(), escritas);
    EXPECT_EQ(b.cv.modo(), Modo::boot);
    EXPECT_TRUE(b.enlace.dono_porta().livre());
}

// A second "Conecta / Grava PLC" after a stalled download: its probe would reach the boot loader and
// start the half-written program, so it is refused before its first byte; only a completed recovery
// lets writes go on.
TEST(ConectaGrava, ARetryAfterAStalledDownloadStartsNothingUntilTheRecovery) {
    Bancada b({}, 5);
    ASSERT_NO_FATAL_FAILURE(b.trava_download());
    b.cv.configuracao().falhas = {};
    const std::size_t antes = b.cv.comandos().size();
    b.efeitos.clear();

    b.clica();
    b.roda(30'000);
    EXPECT_FALSE(b.cg->ativo());
    EXPECT_NE(b.cg->fim(), FimGravacao::gravado);
    EXPECT_EQ(b.cv.comandos().size(), antes);
    EXPECT_EQ(b.cv.modo(), Modo::boot);
    ASSERT_EQ(b.mensagens_sonda.size(), 1u);
    EXPECT_TRUE(b.mensagens_sonda[0].starts_with(texto_gravacao_incompleta)) << b.mensagens_sonda[0];

    ASSERT_NO_FATAL_FAILURE(b.recupera());
    ASSERT_EQ(b.cv.modo(), Modo::rodando);

    b.efeitos.clear();
    b.clica();
    b.roda(30'000);
    EXPECT_EQ(b.cg->fim(), FimGravacao::gravado);
    EXPECT_TRUE(b.flash_igual());
}

// The page step sends two commands on one CR, so the last commands are still in flight when the
// final "m" goes out: "E" waits for every CR, and a missing one ends as a stalled download.
TEST(ConectaGrava, TheWriteEndsOnlyWhenEveryCommandHasItsAnswer) {
    for (int bytes : {130, 129}) {
        Bancada limpa({}, 5, bytes);
        limpa.clica();
        limpa.roda(20'000);
        ASSERT_EQ(limpa.cg->fim(), FimGravacao::gravado);
        // Every command since "M" answered, "E" last and unanswered.
        const auto enviados = limpa.desde_m();
        EXPECT_EQ(enviados.back(), "E");

        for (int falta = 0; falta < 3; ++falta) { // the final "m", the "A" before it, the one before that
            Configuracao cfg;
            cfg.falhas.descarta = limpa.respostas() - 1 - falta; // the last one answers "E"
            Bancada b(cfg, 5, bytes);
            b.clica();
            b.roda(30'000);
            EXPECT_EQ(b.cg->fim(), FimGravacao::falhou) << bytes << " " << falta;
            const auto e = b.desde_m();
            EXPECT_EQ(std::count(e.begin(), e.end(), "E"), 0) << bytes << " " << falta;
            EXPECT_EQ(b.cv.modo(), Modo::boot);
            EXPECT_EQ(b.mensagens(), std::vector<std::string>{std::string(texto_download_sem_resposta) +
                                                              "\r" + texto_gravacao_incompleta});
        }
    }
}

// The port going away at any command of the download, while waiting for an answer or under a write.
TEST(ConectaGrava, AHangUpAtAnyCommandOfTheDownloadStartsNothing) {
    Bancada limpa({}, 5, 64);
    limpa.clica();
    limpa.roda(20'000);
    ASSERT_EQ(limpa.cg->fim(), FimGravacao::gravado);
    const auto& k = limpa.cv.comandos();
    const auto m = std::find_if(k.begin(), k.end(), [](const auto& c) { return c.bytes[0] == 'M'; });
    ASSERT_NE(m, k.end());
    const int primeiro = static_cast<int>(m - k.begin()) + 1;
    const int ultimo = static_cast<int>(k.size()) - 1; // the final "m", before "E"
    std::set<std::string> textos;
    for (int n = primeiro; n <= ultimo; ++n) {
        Configuracao cfg;
        cfg.falhas.desconecta_apos = n;
        Bancada b(cfg, 5, 64);
        b.clica();
        b.roda(30'000);
        ASSERT_EQ(b.cg->fim(), FimGravacao::falhou) << n;
        const auto e = b.desde_m();
        EXPECT_EQ(std::count(e.begin(), e.end(), "E"), 0) << n;
        const auto msg = b.mensagens();
        ASSERT_EQ(msg.size(), 1u) << n;
        EXPECT_NE(msg[0].find(texto_gravacao_incompleta), std::string::npos) << n << " " << msg[0];
        textos.insert(msg[0].substr(0, msg[0].find('\r')));
    }
    // Both ways of finding out: the silence, and a write that failed.
    EXPECT_EQ(textos,
              (std::set<std::string>{texto_download_sem_resposta, std::string(texto_porta_desconectada)}));
}
