// One road at a time on the serial port: the write, the recovery, debugging, the MODBUS buttons and
// the probe of "Configurar Hardware". While one holds the port, every other is refused with a message,
// writes nothing and leaves the port as the holder has it.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ide/link/conecta_grava.h"
#include "ide/link/depurador.h"
#include "ide/link/modbus.h"
#include "ide/link/recupera_firmware.h"
#include "ide/link/sonda.h"
#include "tests/support/ferramenta_falsa.h"
#include "tests/support/pasta_temporaria.h"
#include "tests/support/porta_falsa.h"

using namespace korvel;
using namespace korvel::link;

namespace {

enum class Via { gravacao, recuperacao, depuracao, modbus, sonda };
constexpr Via vias[] = {Via::gravacao, Via::recuperacao, Via::depuracao, Via::modbus, Via::sonda};

const char* nome(Via v) {
    switch (v) {
    case Via::gravacao:
        return "write";
    case Via::recuperacao:
        return "recovery";
    case Via::depuracao:
        return "debugging";
    case Via::modbus:
        return "MODBUS";
    case Via::sonda:
        return "probe";
    }
    return "";
}

struct Bancada {
    teste::PastaTemporaria tmp;
    teste::RelogioFalso relogio;
    teste::PortaFalsa porta{relogio};
    Enlace enlace{porta, relogio};
    FakeToolRunner ferramentas;
    TabelasDepuracao tabelas;
    int tipo = 5;
    int compilado = 5;
    Sonda sonda{enlace, tipo, compilado};
    std::optional<ConectaGrava> cg;
    std::optional<RecuperaFirmware> rf;
    Depurador depurador{enlace, tabelas};
    AjusteModbus modbus{enlace};
    std::vector<Mensagem> mensagens;
    bool dialogo_fechou = false;

    Bancada() {
        porta.ao_receber = [this] { enlace.recebe(); };
        enlace.modelo_atual = [this] { return tipo; };
        ConectaGrava::Contexto ctx;
        ctx.tipo_controlador = &tipo;
        auto im = std::make_shared<compilado::ImagemHex>();
        im->total_download = 64;
        ctx.imagem = im;
        ctx.inicio_bloco = 0x1000;
        ctx.dir_base = tmp.caminho();
        ctx.dir_inicial = tmp.caminho();
        ctx.pasta_dispositivos = tmp / "dev";
        cg.emplace(enlace, ferramentas, ctx);
        cg->ao_efeito = [this](const EfeitosGravacao& e) { anota(e.mensagens); };
        rf.emplace(enlace, ferramentas,
                   RecuperaFirmware::Contexto{&tipo, tmp.caminho(), tmp.caminho(), tmp / "dev", {}});
        rf->ao_efeito = [this](const EfeitosRecuperacao& e) { anota(e.mensagens); };
        sonda.ao_efeito = [this](const EfeitosSonda& e) { dialogo_fechou |= e.fecha_dialogo; };
        compilado::TListaConsultas lista{};
        lista[1] = "VI\r";
        depurador.define_lista(lista);
    }
    void anota(const std::vector<Mensagem>& m) { mensagens.insert(mensagens.end(), m.begin(), m.end()); }

    // Runs the probe's ticks until it closes its dialog (nothing answers: it times out).
    void sonda_ate_fechar() {
        for (int k = 0; k < 60 && sonda.ativa(); ++k) {
            relogio.avanca(intervalo_sonda_ms);
            const EfeitosSonda e = sonda.TestaControladorTimer();
            anota(e.mensagens);
            dialogo_fechou |= e.fecha_dialogo;
            if (!sonda.ativa()) relogio.avanca(pausa_ciclo_sonda_ms);
        }
    }

    // Starts a road and brings it to where it holds the port; false when it was refused.
    bool inicia(Via v) {
        const std::size_t antes = mensagens.size();
        switch (v) {
        case Via::gravacao: {
            cg->SpeedButton27Click();
            if (mensagens.size() != antes) return false;
            // "Aceitar" in the model dialog; nobody answers, so the probe times out and lets the write go on.
            anota(sonda.Button1Click().mensagens);
            sonda_ate_fechar();
            cg->dialogo_fechado();
            relogio.avanca(200);
            cg->passo();
            return cg->ativo();
        }
        case Via::recuperacao:
            if (rf->tag() > 0) rf->FormClose(); // the wizard refused before is closed first
            rf->Grav_firmwareExecute();
            rf->Button1Click();
            rf->Button1Click();
            rf->Button1Click(); // "Conectar"
            return rf->timer3_ativo();
        case Via::depuracao:
            if (auto m = depurador.liga()) {
                mensagens.push_back(*m);
                return false;
            }
            return true;
        case Via::modbus:
            anota(modbus.Button1Click().mensagens);
            return modbus.ocupado();
        case Via::sonda:
            anota(sonda.Button1Click().mensagens);
            return sonda.ativa();
        }
        return false;
    }

    // Ends a road that holds the port, as its user would.
    void termina(Via v) {
        switch (v) {
        case Via::gravacao:
            // Nothing answers "TC\r": the write fails at its tick 15.
            for (int k = 0; k < 40 && cg->ativo(); ++k) {
                relogio.avanca(intervalo_timer5_ms);
                cg->passo();
            }
            break;
        case Via::recuperacao:
            rf->FormClose();
            break;
        case Via::depuracao:
            depurador.desliga();
            break;
        case Via::modbus:
            relogio.avanca(timer3_modbus_ms);
            anota(modbus.tick().mensagens);
            break;
        case Via::sonda:
            sonda_ate_fechar();
            break;
        }
    }
};

bool recusa(const Mensagem& m) {
    return m.titulo == "Atenção !!!" && m.texto.find("A porta de comunicação está em uso") == 0;
}

} // namespace

TEST(DonoPorta, WhileOneRoadHoldsThePortEveryOtherIsRefusedAndWritesNothing) {
    for (Via dono : vias) {
        for (Via outro : vias) {
            if (outro == dono) continue;
            Bancada b;
            ASSERT_TRUE(b.inicia(dono)) << nome(dono);
            ASSERT_TRUE(b.porta.aberta()) << nome(dono);
            const std::size_t escritas = b.porta.escritas.size();
            b.mensagens.clear();
            EXPECT_FALSE(b.inicia(outro)) << nome(outro) << " while " << nome(dono) << " holds the port";
            EXPECT_EQ(b.porta.escritas.size(), escritas) << nome(outro) << " while " << nome(dono);
            ASSERT_EQ(b.mensagens.size(), 1u) << nome(outro) << " while " << nome(dono);
            EXPECT_TRUE(recusa(b.mensagens[0])) << b.mensagens[0].texto;
            EXPECT_TRUE(b.porta.aberta()) << nome(outro) << " closed the port under " << nome(dono);
            // Once the holder has ended, the refused road goes.
            b.termina(dono);
            b.mensagens.clear();
            EXPECT_TRUE(b.inicia(outro)) << nome(outro) << " after " << nome(dono) << " ended";
        }
    }
}

TEST(DonoPorta, RefusalNamesTheHolderAndWhatWasAsked) {
    Bancada b;
    ASSERT_TRUE(b.inicia(Via::depuracao));
    b.mensagens.clear();
    ASSERT_FALSE(b.inicia(Via::modbus));
    EXPECT_EQ(b.mensagens.at(0).texto,
              "A porta de comunicação está em uso (Depuração).\rAguarde o fim antes de ajustar o MODBUS.");
}

TEST(DonoPorta, TheWritesOwnProbeRunsInsideItAndAPortLeftOpenByAProbeIsNobodys) {
    Bancada b;
    b.cg->SpeedButton27Click();
    ASSERT_TRUE(b.mensagens.empty());
    EXPECT_TRUE(b.sonda.Button1Click().mensagens.empty()); // "Aceitar" in the write's own dialog
    EXPECT_TRUE(b.sonda.ativa());
    b.sonda.Button2Click(); // "Sair": the write gives up
    b.cg->dialogo_fechado();
    EXPECT_FALSE(b.cg->ativo());
    EXPECT_TRUE(b.inicia(Via::modbus));
    b.termina(Via::modbus);

    // The probe of "Configurar Hardware" leaves the port open; debugging may take it.
    ASSERT_TRUE(b.inicia(Via::sonda));
    b.termina(Via::sonda);
    EXPECT_TRUE(b.porta.aberta());
    EXPECT_TRUE(b.inicia(Via::depuracao));
}

TEST(DonoPorta, RecoveryClosedWhileAvrdudeRunsKeepsThePortUntilTheToolEnds) {
    Bancada b;
    ASSERT_TRUE(b.inicia(Via::recuperacao));
    b.porta.chega("OK\r");
    b.relogio.avanca(intervalo_timer3_ms);
    b.rf->Timer3Timer(); // acknowledged: "V"
    b.porta.chega("05");
    b.relogio.avanca(periodo_assentamento_ms);
    b.enlace.passo();
    b.rf->Button1Click(); // "Atualiza Firmware": avrdude runs
    ASSERT_EQ(b.ferramentas.em_andamento(), 1);
    b.rf->FormClose();
    b.mensagens.clear();
    EXPECT_FALSE(b.inicia(Via::depuracao));
    EXPECT_FALSE(b.inicia(Via::recuperacao)) << "a wizard shown again while the last one's avrdude writes";
    b.ferramentas.termina(0);
    b.mensagens.clear();
    EXPECT_TRUE(b.inicia(Via::depuracao));
}
