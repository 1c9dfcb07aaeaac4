// RAM on the 1 KB chips: the firmware's tables, the program's window and the stack reserve share
// it. The longest MENU a program can hold links beside the stack on every 1 KB chip and its texts
// read right, and the stack of a busy menu stays inside its reserve.

#include <gtest/gtest.h>

#include "ide/compiler/compilador.h"
#include "ide/hmi/gerador_ihm.h"
#include "ide/modelos/limites.h"
#include "tests/compiler/construtor.h"
#include "tests/firmware/bancada_avr.h"
#include "tests/hmi/menus_teste.h"
#include "tests/support/ferramentas_avr.h"

namespace {

using namespace korvel;
using namespace korvel::compiler::teste;
using teste::PastaModelo;

// Ten distinct messages of `comprimento` characters, of all three kinds, stepped by I1.
const char tipos[] = "1231231232";

std::string texto(int i, std::size_t comprimento) {
    std::string t = "M" + std::string(i < 10 ? "0" : "") + std::to_string(i) + " Temperatura do tanque";
    t.resize(comprimento);
    return t;
}

LadderProgram menu_de_dez(std::size_t comprimento) {
    LadderProgram p;
    linha(p, 1, {"I1", "-", "-", "-", "-", "-", ""});
    menu(p, 1, "10", {});
    for (int i = 1; i <= 10; ++i)
        p.mensagem_menu(i) = "M" + std::to_string(i) + "," + texto(i, comprimento) + "," + tipos[i - 1] +
                             "," + std::to_string(i % 3);
    return p;
}

unsigned reserva_pilha(const PastaModelo& p) {
    return modelos::chip(p.modelo.mcu)->reserva_pilha;
}

struct CasoMenu {
    int modelo;
    std::size_t comprimento; // characters of each message
    bool com_ihm;            // an "ihm.c" (untouched menu) links beside it
};

std::ostream& operator<<(std::ostream& o, const CasoMenu& c) {
    return o << "model " << c.modelo << ", " << c.comprimento << " characters"
             << (c.com_ihm ? " + ihm.c" : "");
}

class MenuLongo : public ::testing::TestWithParam<CasoMenu> {};

TEST_P(MenuLongo, TenMessagesLinkBesideTheStackAndReadRight) {
    if (const auto falta = teste::falta_avr(); !falta.empty()) GTEST_SKIP() << falta;
    const CasoMenu caso = GetParam();
    const auto r = compiler::compila(menu_de_dez(caso.comprimento), caso.modelo);
    ASSERT_FALSE(r.erro) << r.erro->mensagem.texto;
    std::string ihm;
    if (caso.com_ihm) {
        const hmi::CodigoIhm codigo = hmi::gera_codigo_ihm(hmi::Menu{}, caso.modelo);
        ASSERT_FALSE(codigo.erro) << codigo.erro->texto;
        ihm = teste::texto_linhas(codigo.linhas);
    }
    PastaModelo pasta(caso.modelo);
    ASSERT_TRUE(pasta.monta(teste::texto_linhas(r.linhas_plc), ihm)) << pasta.erro;
    // simavr has no atmega32u2: there the link is the test. An ihm.c's screens would take the
    // same display and L[1].
    if (pasta.modelo.mcu == "atmega32u2" || caso.com_ihm) return;

    auto plc = pasta.abre();
    ASSERT_TRUE(plc) << pasta.erro;
    plc->marca_pilha();
    std::string erro;
    for (int i = 1; i <= 10; ++i) {
        ASSERT_TRUE(plc->varredura(erro)) << erro;
        ASSERT_TRUE(plc->varredura(erro)) << erro;
        // An edited message (kind 3) shows its memory at column 10, over its own text.
        const std::size_t n =
            tipos[i - 1] == '3' ? std::min<std::size_t>(caso.comprimento, 10) : caso.comprimento;
        EXPECT_EQ(plc->linha_display(0).substr(0, n), texto(i, n)) << "message " << i;
        plc->escreve_byte("I", 1, 1);
        ASSERT_TRUE(plc->varredura(erro)) << erro;
        plc->escreve_byte("I", 1, 0);
    }
    EXPECT_LE(plc->pilha_maxima(), reserva_pilha(pasta));
}

// Full display lines on the 1 KB chips' models without a menu folder (atmega8, atmega16,
// atmega164p, atmega32u2); on the atmega16 models with one, whose firmware keeps ihm.c's
// tables, what firmware/README.md gives.
INSTANTIATE_TEST_SUITE_P(ChipsDeUmKilobyte, MenuLongo,
                         ::testing::Values(CasoMenu{1, 16, false}, CasoMenu{7, 16, false},
                                           CasoMenu{46, 16, false}, CasoMenu{71, 16, false},
                                           CasoMenu{21, 8, true}));

// A generated "ihm.c" with every kind of text screen, driven through all its screens with every
// key, on a 1 KB chip with a display.
TEST(PilhaUmKilobyte, TheStackOfABusyMenuStaysInsideItsReserve) {
    if (const auto falta = teste::falta_avr(); !falta.empty()) GTEST_SKIP() << falta;
    const int n = 21;
    LadderProgram p;
    linha(p, 1, {"I1", "-", "-", "-", "-", "-", "Q1"});
    const auto r = compiler::compila(p, n);
    ASSERT_FALSE(r.erro) << r.erro->mensagem.texto;
    const hmi::CodigoIhm ihm = hmi::gera_codigo_ihm(hmi::teste::menu_textos(), n);
    ASSERT_FALSE(ihm.erro) << ihm.erro->texto;
    PastaModelo pasta(n);
    ASSERT_TRUE(pasta.monta(teste::texto_linhas(r.linhas_plc), teste::texto_linhas(ihm.linhas)))
        << pasta.erro;
    auto plc = pasta.abre();
    ASSERT_TRUE(plc) << pasta.erro;
    plc->marca_pilha();
    std::string erro;
    auto aperta = [&](int entrada, double ms) {
        plc->tecla(entrada, true);
        if (!plc->corre_ate_ms(plc->ms() + ms, erro)) return false;
        plc->tecla(entrada, false);
        return plc->corre_ate_ms(plc->ms() + 60, erro);
    };
    for (int i = 0; i < 10; i++)
        plc->escreve_inteiro("M", 21 + i, static_cast<std::int16_t>(1234 + i));
    ASSERT_TRUE(plc->corre_ate_ms(600, erro)) << erro;
    for (int tela = 0; tela < 11; ++tela) {
        ASSERT_TRUE(aperta(14, 150)) << erro; // edit
        ASSERT_TRUE(aperta(12, 700)) << erro; // up, held into the repeat
        ASSERT_TRUE(aperta(13, 200)) << erro; // down, or the cursor's next digit
        ASSERT_TRUE(aperta(12, 200)) << erro;
        ASSERT_TRUE(aperta(14, 150)) << erro; // store
        ASSERT_TRUE(aperta(11, 100)) << erro; // next screen
    }
    EXPECT_LE(plc->pilha_maxima(), reserva_pilha(pasta));
}

} // namespace
