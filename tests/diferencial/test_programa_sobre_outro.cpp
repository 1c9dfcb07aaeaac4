// A program written over another: the virtual controller holds program A's whole image (firmware,
// block and program area), "Conecta / Grava PLC" downloads program B's block and program area through
// the boot loader, and after "E" the flash the controller holds runs on the simulated chip scan by
// scan against the PC simulation of B. What A left beyond B's end must not matter.

#include "ide/compilado/arquivo_hex.h"
#include "ide/link/conecta_grava.h"
#include "ide/link/sonda.h"
#include "ide/modelos/modelos.h"
#include "tests/diferencial/bancada.h"
#include "tests/diferencial/gerador.h"
#include "tests/support/ferramenta_falsa.h"
#include "tests/support/porta_virtual.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace korvel;
using namespace korvel::compilado;
using namespace korvel::link;
using namespace korvel::ferramentas;
namespace fs = std::filesystem;

namespace {

// Model 40: written by the serial page download, an ATmega32 with room for long programs.
constexpr int modelo_serial = 40;

// Writes `imagem` through the sequencer into `cv` on the fake clock; the end it reached.
FimGravacao grava(ControladorVirtual& cv, std::shared_ptr<const ImagemHex> imagem,
                  const fs::path& pasta_base) {
    const auto m = *modelos::modelo(modelo_serial);
    teste::RelogioFalso relogio;
    teste::PortaVirtual porta{relogio, cv};
    Enlace enlace{porta, relogio};
    int tipo = modelo_serial, compilado = modelo_serial;
    Sonda sonda{enlace, tipo, compilado};
    FakeToolRunner ferramentas;
    ConectaGrava::Contexto ctx;
    ctx.tipo_controlador = &tipo;
    ctx.imagem = std::move(imagem);
    ctx.inicio_bloco = m.mapa.inicio_bloco;
    ctx.dir_base = pasta_base;
    ctx.dir_inicial = pasta_base;
    ctx.pasta_dispositivos = pasta_base / "dev";
    ConectaGrava cg(enlace, ferramentas, ctx);
    bool fecha = false;
    porta.ao_receber = [&] { enlace.recebe(); };
    sonda.ao_efeito = [&](const EfeitosSonda& e) { fecha |= e.fecha_dialogo; };
    cg.ao_efeito = [&](const EfeitosGravacao& e) {
        if (e.mostra_dialogo_modelo) fecha |= sonda.Button1Click().fecha_dialogo;
    };
    cg.SpeedButton27Click();
    // Ten simulated minutes: far more than these images take.
    for (int k = 0; k < 600'000 && cg.fim() == FimGravacao::nenhum; ++k) {
        relogio.avanca(1);
        porta.entrega();
        enlace.passo();
        if (sonda.ativa() && relogio.agora_ms() % intervalo_sonda_ms == 0)
            fecha |= sonda.TestaControladorTimer().fecha_dialogo;
        if (std::exchange(fecha, false)) cg.dialogo_fechado();
        cg.passo();
    }
    return cg.fim();
}

struct Par {
    std::uint64_t a, b; // seeds of the two programs
    int rungs_a, rungs_b;
};

// A long program replaced by a short one (A's tail stays in the flash), and the other way round.
const Par pares[] = {{101, 102, 24, 5}, {103, 104, 4, 24}, {105, 106, 16, 16}};

TEST(ProgramaSobreOutro, DownloadedProgramRunsAsTheSimulationDoesOverAnotherProgramsImage) {
    teste::BancadaDiferencial b(modelo_serial);
    if (b.erro().find("not installed") != std::string::npos) GTEST_SKIP() << b.erro();
    ASSERT_TRUE(b.erro().empty()) << b.erro();
    const auto m = *modelos::modelo(modelo_serial);
    const MapaHex mapa{m.mapa.inicio_programa, m.mapa.limite_flash, m.mapa.inicio_bloco, m.mapa.fim_bloco};

    for (const Par& par : pares) {
        SCOPED_TRACE("seeds " + std::to_string(par.a) + " then " + std::to_string(par.b));
        editor::LadderProgram pa, pb;
        teste::gera_programa(pa, modelo_serial, par.a, par.rungs_a);
        teste::gera_programa(pb, modelo_serial, par.b, par.rungs_b);
        const auto ca = compiler::compila(pa, modelo_serial);
        const auto cb = compiler::compila(pb, modelo_serial);
        ASSERT_FALSE(ca.erro || cb.erro);

        // The controller as A's download left it.
        std::string erro;
        ASSERT_TRUE(b.constroi(ca.linhas_plc, erro)) << erro;
        Configuracao config;
        config.modelo = modelo_serial;
        ControladorVirtual cv(config);
        ASSERT_TRUE(cv.carrega_hex((b.pasta() / "PLC_download.hex").string(), erro)) << erro;
        const std::vector<std::uint8_t> flash_a = cv.flash().bytes();

        ASSERT_TRUE(b.constroi(cb.linhas_plc, erro)) << erro;
        auto imagem = std::make_shared<ImagemHex>();
        ASSERT_FALSE(Le_arquivo_hex(b.pasta(), mapa, *imagem));
        ASSERT_EQ(grava(cv, imagem, b.pasta().parent_path()), FimGravacao::gravado);
        EXPECT_EQ(cv.modo(), Modo::rodando);
        EXPECT_TRUE(cv.flash().perigos().empty());
        const auto& flash = cv.flash().bytes();
        ASSERT_NE(flash, flash_a);
        // The firmware area is A's, untouched.
        EXPECT_TRUE(std::equal(flash.begin(), flash.begin() + m.mapa.inicio_bloco, flash_a.begin()));

        auto plc = ControladorAvr::abre_flash(b.pasta() / "firmware.elf", b.mcu(), flash, erro);
        ASSERT_TRUE(plc) << erro;
        const std::string falha = teste::compara_varreduras(*plc, pb, cb, modelo_serial, par.b, 300);
        EXPECT_TRUE(falha.empty()) << falha;
    }
}

} // namespace
