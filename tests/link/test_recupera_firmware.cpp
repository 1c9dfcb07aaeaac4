// Firmware recovery against the virtual controller on the fake clock: the controller is off while
// "Z" goes out every 200 ms, powers on, its boot loader acknowledges and gives its code; then the
// avrdude write on a scripted tool runner.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ide/link/conecta_grava.h"
#include "ide/link/recupera_firmware.h"
#include "ide/link/sonda.h"
#include "tests/support/ferramenta_falsa.h"
#include "tests/support/pasta_temporaria.h"
#include "tests/support/porta_virtual.h"

using namespace korvel;
using namespace korvel::link;
using ferramentas::Configuracao;
using ferramentas::ControladorVirtual;
using ferramentas::Modo;

namespace {

struct Bancada {
    teste::PastaTemporaria tmp;
    teste::RelogioFalso relogio;
    ControladorVirtual cv;
    teste::PortaVirtual porta{relogio, cv};
    Enlace enlace{porta, relogio};
    FakeToolRunner ferramentas;
    int tipo;
    RecuperaFirmware rf;
    std::vector<EfeitosRecuperacao> efeitos;

    static Configuracao desligado(Configuracao c) {
        c.ligado = false;
        return c;
    }
    Bancada(Configuracao c, int modelo)
        : cv(desligado(c)), tipo(modelo),
          rf(enlace, ferramentas, {&tipo, tmp.caminho(), tmp.caminho(), tmp / "dev", {}}) {
        porta.ao_receber = [this] { enlace.recebe(); };
        enlace.modelo_atual = [this] { return tipo; };
        rf.ao_efeito = [this](const EfeitosRecuperacao& e) { efeitos.push_back(e); };
    }
    void roda(int ms) {
        for (int k = 0; k < ms; ++k) {
            relogio.avanca(1);
            porta.entrega();
            enlace.passo();
            if (rf.timer3_ativo() && relogio.agora_ms() % intervalo_timer3_ms == 0) rf.Timer3Timer();
        }
    }
    // Shown, two steps read, "Conectar"; the controller stays off for a while, then powers on.
    void conecta_e_liga() {
        rf.Grav_firmwareExecute();
        rf.Button1Click();
        rf.Button1Click();
        rf.Button1Click();
        roda(1000);
        cv.liga(relogio.agora_ms() * 1000);
        roda(1500);
    }
    std::vector<std::string> mensagens() const {
        std::vector<std::string> m;
        for (const auto& e : efeitos)
            for (const auto& x : e.mensagens)
                m.push_back(x.texto);
        return m;
    }
    std::optional<std::string> botao() const {
        std::optional<std::string> t;
        for (const auto& e : efeitos)
            if (e.botao_texto) t = e.botao_texto;
        return t;
    }
};

} // namespace

TEST(RecuperaFirmware, PowerOnAcknowledgeCodeThenReadyToWrite) {
    Bancada b({}, 5);
    b.conecta_e_liga();
    EXPECT_FALSE(b.rf.timer3_ativo());
    EXPECT_EQ(b.botao(), "Atualiza Firmware");
    EXPECT_TRUE(b.rf.passos()[4].vermelho);
    EXPECT_TRUE(b.mensagens().empty());
    // "Z" went out while the controller was off, then once into its boot window, then "V".
    EXPECT_EQ(b.cv.fluxo(Modo::boot), "ZV");
    EXPECT_EQ(b.cv.modo(), Modo::boot);

    b.rf.Button1Click(); // "Atualiza Firmware"
    ASSERT_EQ(b.ferramentas.execucoes().size(), 1u);
    EXPECT_EQ(b.ferramentas.execucoes()[0].argv[2], (b.tmp / "dev" / "ttyVC0").string());
    b.ferramentas.termina(0);
    EXPECT_EQ(b.mensagens(), std::vector<std::string>{texto_fim_avrdude});
    EXPECT_EQ(b.cv.comandos().back().bytes, "E");
    EXPECT_EQ(b.botao(), "Sair");
    b.rf.Button1Click();
    EXPECT_TRUE(b.efeitos.back().fecha);
    EXPECT_FALSE(b.porta.aberta());
}

TEST(RecuperaFirmware, AnotherModelIsToldToLeave) {
    Configuracao c;
    c.codigo = "07";
    Bancada b(c, 5);
    b.conecta_e_liga();
    EXPECT_EQ(b.mensagens(), std::vector<std::string>{texto_modelo_incompativel});
    EXPECT_EQ(b.botao(), "Sair");
    EXPECT_EQ(b.cv.comandos().back().bytes, "E");
    EXPECT_EQ(b.rf.tag(), 4);
    EXPECT_TRUE(b.ferramentas.execucoes().empty());
}

// A controller whose last write stopped part-way is held in its boot loader: told it is another
// model, it is not sent away into the half-written program; a failed avrdude run leaves it so too.
TEST(RecuperaFirmware, AHalfWrittenProgramIsNeverStarted) {
    Configuracao c;
    c.codigo = "07";
    Bancada b(c, 5);
    b.enlace.marca_gravacao().marca("ttyVC0");
    b.conecta_e_liga();
    EXPECT_EQ(b.mensagens(), std::vector<std::string>{texto_modelo_incompativel});
    EXPECT_NE(b.cv.comandos().back().bytes, "E");

    Bancada f({}, 5);
    f.conecta_e_liga();
    f.rf.Button1Click();
    f.ferramentas.termina(1);
    EXPECT_TRUE(f.enlace.marca_gravacao().ativa());
}

// The recovery's avrdude writes the whole flash: the mark is on the disk while it runs and only its
// exit status 0 clears it. One that exited otherwise or was killed leaves it, and the probe that
// follows sends nothing; one that never started leaves the folder as it was.
TEST(RecuperaFirmware, TheMarkLastsFromAvrdudesStartToItsExitStatusZero) {
    FimFerramenta morto;
    morto.como = FimFerramenta::Como::caiu;
    morto.detalhe = "o programa terminou de forma anormal";
    struct Caso {
        const char* nome;
        FimFerramenta fim;
        bool marca_fica; // with no mark before the recovery
    };
    const Caso casos[] = {
        {"exit status 0", FimFerramenta::saida_com(0), false},
        {"exit status 1", FimFerramenta::saida_com(1), true},
        {"killed by a signal", morto, true},
        {"never started", FimFerramenta::falha_inicio("não foi possível iniciar avrdude"), false},
    };
    for (const Caso& c : casos)
        for (const bool antes : {false, true}) {
            SCOPED_TRACE(std::string(c.nome) + (antes ? ", marked before" : ""));
            Bancada b({}, 5);
            const auto arquivo = b.tmp / nome_arquivo_marca;
            auto marcada = [&] { return std::filesystem::exists(std::filesystem::symlink_status(arquivo)); };
            b.enlace.marca_gravacao().define_pasta(b.tmp.caminho());
            if (antes) std::ofstream(arquivo) << "ttyUSB0\n";
            b.conecta_e_liga();
            b.rf.Button1Click(); // "Atualiza Firmware"
            ASSERT_EQ(b.ferramentas.execucoes().size(), 1u);
            EXPECT_TRUE(marcada());
            b.ferramentas.termina(c.fim);
            const bool fica = c.fim.sucesso() ? false : c.marca_fica || antes;
            EXPECT_EQ(marcada(), fica);
            ASSERT_EQ(b.mensagens().size(), 1u);
            EXPECT_EQ(b.cv.comandos().back().bytes == "E", c.fim.sucesso());
            if (!fica) continue;
            b.rf.Button1Click(); // "Sair"
            int compilado = 5;
            Sonda sonda(b.enlace, b.tipo, compilado);
            const std::size_t escritas = b.cv.comandos().size();
            const EfeitosSonda e = sonda.Button1Click();
            ASSERT_EQ(e.mensagens.size(), 1u);
            EXPECT_TRUE(e.mensagens[0].texto.starts_with(texto_gravacao_incompleta)) << e.mensagens[0].texto;
            b.roda(3000);
            EXPECT_EQ(b.cv.comandos().size(), escritas);
        }
}

TEST(RecuperaFirmware, AcknowledgementRules) {
    struct Caso {
        int modelo;
        std::string ack;
        bool pronto;
    };
    const Caso casos[] = {
        {33, "", true},      // the controller's own "YS" line
        {33, "OK\r", false}, // no "YS" five places before the CR: never acknowledged
        {5, "07\r", true},   // a code in the acknowledgement's burst is not decoded
    };
    for (const Caso& k : casos) {
        Configuracao c;
        c.modelo = k.modelo;
        c.ack = k.ack;
        Bancada b(c, k.modelo);
        b.conecta_e_liga();
        EXPECT_EQ(b.botao() == "Atualiza Firmware", k.pronto) << k.modelo << " " << k.ack;
        EXPECT_TRUE(b.mensagens().empty()) << k.modelo << " " << k.ack;
        EXPECT_EQ(b.rf.timer3_ativo(), !k.pronto);
    }
}

TEST(RecuperaFirmware, ClosingMidRunStopsAndClosesThePort) {
    Bancada b({}, 5);
    b.rf.Grav_firmwareExecute();
    for (int i = 0; i < 3; ++i)
        b.rf.Button1Click();
    b.roda(500);
    EXPECT_TRUE(b.porta.aberta());
    b.rf.FormClose();
    EXPECT_FALSE(b.porta.aberta());
    EXPECT_FALSE(b.rf.timer3_ativo());
    EXPECT_FALSE(b.enlace.modos.aguarda_ack_boot);
}

TEST(RecuperaFirmware, LostPortIsReportedOnceAndUsbModelsAreRefused) {
    Configuracao c;
    c.falhas.desconecta_apos = 1; // the first "Z" takes the port away
    Bancada b(c, 5);
    b.cv.liga(b.relogio.agora_ms() * 1000);
    b.rf.Grav_firmwareExecute();
    for (int i = 0; i < 3; ++i)
        b.rf.Button1Click();
    b.roda(2000);
    EXPECT_EQ(b.mensagens(), std::vector<std::string>{std::string(texto_porta_desconectada)});
    EXPECT_FALSE(b.porta.aberta());

    Bancada usb({}, 71);
    usb.rf.Grav_firmwareExecute();
    EXPECT_EQ(usb.mensagens(), std::vector<std::string>{texto_recuperacao_usb});
    EXPECT_FALSE(usb.efeitos.back().mostra);
}

TEST(RecuperaFirmware, FailingAvrdudeIsAnError) {
    Bancada b({}, 5);
    b.conecta_e_liga();
    b.rf.Button1Click();
    b.ferramentas.termina(1);
    ASSERT_EQ(b.mensagens().size(), 1u);
    EXPECT_NE(b.mensagens()[0].find("código 1"), std::string::npos);
    EXPECT_NE(b.cv.comandos().back().bytes, "E");
    EXPECT_EQ(b.botao(), "Sair");
}

// The wizard closed while avrdude writes: the tool's end is still handled, the status window
// closes, and the controller leaves its boot loader only after a write that worked.
TEST(RecuperaFirmware, ClosingTheWizardWhileAvrdudeRunsStillHandlesItsEnd) {
    for (int codigo : {0, 1}) {
        Bancada b({}, 5);
        b.conecta_e_liga();
        b.rf.Button1Click(); // "Atualiza Firmware"
        ASSERT_EQ(b.ferramentas.execucoes().size(), 1u);
        b.rf.FormClose();
        b.efeitos.clear();
        b.ferramentas.termina(codigo);
        const auto m = b.mensagens();
        ASSERT_EQ(m.size(), 1u) << codigo;
        std::optional<bool> status;
        std::optional<std::string> label2;
        for (const auto& e : b.efeitos) {
            if (e.status_visivel) status = e.status_visivel;
            if (e.label2) label2 = e.label2;
        }
        EXPECT_EQ(status, false) << codigo;
        EXPECT_FALSE(b.porta.aberta());
        if (codigo == 0) {
            EXPECT_EQ(m[0], texto_fim_avrdude);
            EXPECT_EQ(b.cv.comandos().back().bytes, "E");
            EXPECT_EQ(b.cv.modo(), Modo::rodando);
            EXPECT_EQ(label2, "KT-RV1/IHM desconectado");
        } else {
            EXPECT_NE(m[0].find("código 1"), std::string::npos) << m[0];
            EXPECT_NE(b.cv.comandos().back().bytes, "E");
        }
        // Nothing of the closed wizard comes back.
        for (const auto& e : b.efeitos) {
            EXPECT_FALSE(e.mostra);
            EXPECT_FALSE(e.botao_texto);
        }
    }
}
