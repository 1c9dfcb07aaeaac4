// A serial download that brings the program: the controller holds only the firmware area of a real
// build (its block and program area blank), "Conecta / Grava PLC" writes the image the HEX reader took
// from the same build, and after "E" the program runs on the simulated chip: I1 on, Q1 reads back on.

#include <gtest/gtest.h>

#include <fstream>

#include "firmware/pastas.h"
#include "ide/common/processo.h"
#include "ide/compilado/arquivo_hex.h"
#include "ide/link/conecta_grava.h"
#include "ide/link/sonda.h"
#include "ide/modelos/modelos.h"
#include "tests/support/ferramenta_falsa.h"
#include "tests/support/ferramentas_avr.h"
#include "tests/support/pasta_temporaria.h"
#include "tests/support/porta_virtual.h"
#include "tools/controlador_virtual/tabelas_simavr.h"

using namespace korvel;
using namespace korvel::compilado;
using namespace korvel::link;
using namespace korvel::ferramentas;
namespace fs = std::filesystem;

TEST(ConectaGravaSimavr, DownloadedProgramRunsAfterTheBootLoaderLeaves) {
    // Skips rather than fails when the AVR tool chain is missing; falta_avr returns the reason,
    // and returns it empty when everything is present.
    if (const auto falta = teste::falta_avr(); !falta.empty()) GTEST_SKIP() << falta;
    teste::PastaTemporaria tmp;
    const auto m = *modelos::modelo(5);
    ASSERT_TRUE(firmware::gera_pastas(KORVEL_FIRMWARE_MODELO, tmp.caminho()).ok());
    const fs::path pasta = firmware::resolve_pasta(tmp.caminho(), m.pasta_firmware);
    // The program copies input 1 to output 1 on each call of programa, which is what the checks at
    // the end read back; every line ends in CRLF.
    std::ofstream(pasta / "PLC.c", std::ios::binary)
        << "#include \"firmware.h\"\r\nint multiplicador;\r\nextern timerplc_init(void)\r\n{\r\n}\r\n"
           "extern programa(void)\r\n{\r\nQ[1]=I[1];\r\n}\r\n";
    // Building in the generated folder produces firmware.elf and PLC_download.hex, and both are
    // used below.
    const auto make = executa_e_espera({"make"}, pasta);
    ASSERT_EQ(make.codigo, 0) << make.saida;

    auto imagem = std::make_shared<ImagemHex>();
    const MapaHex mapa{m.mapa.inicio_programa, m.mapa.limite_flash, m.mapa.inicio_bloco, m.mapa.fim_bloco};
    // The test goes on only when the reader returns a falsy result; the image it fills is what the
    // download sends.
    ASSERT_FALSE(Le_arquivo_hex(pasta, mapa, *imagem));

    Configuracao c;
    c.modelo = 5;
    ControladorVirtual cv(c, std::make_unique<TabelasSimavr>(pasta / "firmware.elf", std::string(m.mcu)));
    std::string erro;
    // The chip starts from the complete download image; the fill below then blanks everything from
    // inicio_bloco on.
    ASSERT_TRUE(cv.carrega_hex((pasta / "PLC_download.hex").string(), erro)) << erro;
    // The factory state: the firmware area only.
    auto& f = cv.flash().bytes();
    // 0xFF is erased flash, so the block and program area can reach the chip only through the
    // download.
    std::fill(f.begin() + m.mapa.inicio_bloco, f.end(), 0xFF);

    teste::RelogioFalso relogio;
    teste::PortaVirtual porta{relogio, cv};
    Enlace enlace{porta, relogio};
    int tipo = 5, compilado = 5;
    Sonda sonda{enlace, tipo, compilado};
    FakeToolRunner ferramentas;
    ConectaGrava::Contexto ctx;
    ctx.tipo_controlador = &tipo;
    ctx.imagem = imagem;
    ctx.inicio_bloco = m.mapa.inicio_bloco;
    ctx.dir_base = tmp.caminho();
    ctx.dir_inicial = tmp.caminho();
    ctx.pasta_dispositivos = tmp / "dev";
    ConectaGrava cg(enlace, ferramentas, ctx);
    bool fecha = false;
    porta.ao_receber = [&] { enlace.recebe(); };
    sonda.ao_efeito = [&](const EfeitosSonda& e) { fecha |= e.fecha_dialogo; };
    cg.ao_efeito = [&](const EfeitosGravacao& e) {
        // When the download asks for the model dialog, the probe's button click stands in for the
        // user, and any close it reports is passed on.
        if (e.mostra_dialogo_modelo) fecha |= sonda.Button1Click().fecha_dialogo;
    };
    cg.SpeedButton27Click();
    // Each pass is 1 ms of fake time, so the download has at most 60 s to reach an end.
    for (int k = 0; k < 60'000 && cg.fim() == FimGravacao::nenhum; ++k) {
        relogio.avanca(1);
        porta.entrega();
        enlace.passo();
        // The probe timer fires only on multiples of intervalo_sonda_ms, as a real periodic timer
        // would.
        if (sonda.ativa() && relogio.agora_ms() % intervalo_sonda_ms == 0)
            fecha |= sonda.TestaControladorTimer().fecha_dialogo;
        // std::exchange clears the flag, so each close is reported to the download once.
        if (std::exchange(fecha, false)) cg.dialogo_fechado();
        cg.passo();
    }
    ASSERT_EQ(cg.fim(), FimGravacao::gravado);
    EXPECT_TRUE(cv.flash().perigos().empty());
    ASSERT_EQ(cv.tabelas().erro(), "");

    // Sends one query a millisecond later, with the time in microseconds, and joins the bytes of
    // every action the controller produces in reply.
    auto consulta = [&](const std::string& q) {
        relogio.avanca(1);
        cv.recebe(q, relogio.agora_ms() * 1000);
        std::string r;
        for (const Acao& a : cv.retira_acoes())
            r += a.bytes;
        return r;
    };
    // Advances in 10 ms steps, so an ms that is not a multiple of 10 rounds up.
    auto espera = [&](int ms) {
        for (int k = 0; k < ms; k += 10) {
            relogio.avanca(10);
            cv.tempo(relogio.agora_ms() * 1000);
        }
    };
    espera(200);
    // Output 1 is the first character after Q, and with I1 off every output reads 0.
    EXPECT_EQ(consulta("VQ\r"), "Q000000\r");
    cv.tabelas().entrada(1, true);
    espera(200);
    EXPECT_EQ(consulta("VQ\r"), "Q100000\r");
}
