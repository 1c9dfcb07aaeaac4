// A program compiled with an active communication sheet, built with avr-gcc and run on simavr: the
// bytes leaving the controller's serial line are the sheet's frames, in the timer cycle it gives.

#include "ide/compiler/compilador.h"
#include "ide/planilha/planilha.h"
#include "tests/compiler/construtor.h"
#include "tests/firmware/bancada_avr.h"
#include "tests/support/ferramentas_avr.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace korvel::planilha;
using Bytes = std::vector<std::uint8_t>;

namespace {

// A frame as the receiving device expects it: header, first memory, count, the values (write
// only), then 0xFFFF less every byte from the first memory on, high byte first, and CR.
Bytes quadro(bool escrita, int primeira, const std::vector<std::int16_t>& valores, int quantidade) {
    Bytes q{static_cast<std::uint8_t>(escrita ? 'W' : 'R'), 'B', 'M', static_cast<std::uint8_t>(primeira),
            static_cast<std::uint8_t>(quantidade)};
    for (std::int16_t v : valores) {
        const auto u = static_cast<std::uint16_t>(v);
        q.push_back(static_cast<std::uint8_t>(u >> 8));
        q.push_back(static_cast<std::uint8_t>(u & 0xff));
    }
    std::uint16_t crc = 0xffff;
    for (std::size_t i = 3; i < q.size(); ++i)
        crc = static_cast<std::uint16_t>(crc - q[i]);
    q.push_back(static_cast<std::uint8_t>(crc >> 8));
    q.push_back(static_cast<std::uint8_t>(crc & 0xff));
    q.push_back(13);
    return q;
}

// Frames found one after another in what left the serial line, and the time each began.
struct Recebido {
    std::size_t quadro; // index into the expected frames
    double ms;
};

class QuadrosPlanilha : public ::testing::TestWithParam<int> {};

TEST_P(QuadrosPlanilha, FramesLeaveTheSerialLineInTheSheetsCycle) {
    if (const auto falta = korvel::teste::falta_avr(); !falta.empty()) GTEST_SKIP() << falta;
    // T1: read 2 from M5, write 2 from M14, write 1 from M3 (clear of the memories the firmware's PI
    // block writes).
    const EstadoPlanilha escolhas{1, 1, 1, 2, 5, 2, 2, 14, 2, 1, 3};
    const CodigoPlanilha codigo = gera_codigo_comunicacao(escolhas);
    ASSERT_EQ(codigo.planilha.ciclo_comunicacao, 20);

    korvel::compiler::teste::LadderProgram p;
    korvel::compiler::teste::linha(p, 1, {"I1", "-", "-", "-", "-", "-", "Q1"});
    const auto r = korvel::compiler::compila(p, GetParam(), codigo.planilha);
    ASSERT_FALSE(r.erro) << r.erro->mensagem.texto;

    korvel::teste::PastaModelo pasta(GetParam());
    ASSERT_TRUE(pasta.erro.empty()) << pasta.erro;
    ASSERT_TRUE(pasta.monta(korvel::teste::texto_linhas(r.linhas_plc))) << pasta.erro;
    auto plc = pasta.abre();
    ASSERT_TRUE(plc) << pasta.erro;
    // Negative memories: a sign-extended high byte would put the check value 256 off.
    plc->escreve_inteiro("M", 14, 0x1234);
    plc->escreve_inteiro("M", 15, -2);
    plc->escreve_inteiro("M", 3, -300);

    const std::vector<Bytes> esperados = {quadro(false, 5, {}, 2), quadro(true, 14, {0x1234, -2}, 2),
                                          quadro(true, 3, {-300}, 1)};
    // Three cycles of 17 units after the first send at two units.
    const double unidade = 50.0 / 6;
    std::string erro;
    ASSERT_TRUE(plc->corre_ate_ms((2 + 3 * 17 + 1) * unidade, erro)) << erro;

    const auto& serial = plc->serial();
    std::vector<Recebido> recebidos;
    std::size_t pos = 0;
    while (pos < serial.size()) {
        const std::size_t k = recebidos.size() % esperados.size();
        const Bytes& q = esperados[k];
        ASSERT_LE(pos + q.size(), serial.size()) << "frame " << recebidos.size() << " cut short";
        Bytes visto;
        for (std::size_t i = 0; i < q.size(); ++i)
            visto.push_back(serial[pos + i].valor);
        ASSERT_EQ(visto, q) << "frame " << recebidos.size();
        recebidos.push_back({k, serial[pos].ms});
        pos += q.size();
    }
    ASSERT_GE(recebidos.size(), 9u);

    // Each block is sent when AT[1] reaches 2, 7 and 12; sending one steps AT[1] on by a unit, so
    // the cycle of 20 lasts 17 units.
    const int acumulados[] = {2, 7, 12};
    EXPECT_NEAR(recebidos[0].ms, 2 * unidade, unidade);
    for (std::size_t i = 1; i < recebidos.size(); ++i) {
        const double passou = recebidos[i].ms - recebidos[i - 1].ms;
        const std::size_t k = recebidos[i].quadro;
        const double esperado =
            k == 0 ? 17 - (acumulados[2] - acumulados[0] - 2) : acumulados[k] - acumulados[k - 1] - 1;
        EXPECT_NEAR(passou, esperado * unidade, unidade) << "frame " << i;
    }
}

// An atmega8, an atmega32, an atmega164p and an atmega644p (the last two with their SRAM from 0x100).
INSTANTIATE_TEST_SUITE_P(Chips, QuadrosPlanilha, ::testing::Values(1, 25, 46, 61));

} // namespace
