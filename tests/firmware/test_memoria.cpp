// RAM on the 1 KB chips: the firmware's tables, the program's window and the stack reserve share
// it. The longest MENU that firmware/README.md gives for a model links beside the stack and its
// texts read right; one character more, or any MENU of ten where the program flash is too small,
// is refused for the memory the README names; and the stack of a busy menu stays inside its
// reserve.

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

// The kinds of the ten messages: all three; text only (the most code per message); edit only
// (the least).
const char* const misturados = "1231231232";
const char* const textos = "1111111111";
const char* const edicoes = "3333333333";

std::string texto(int i, std::size_t comprimento) {
    std::string t = "M" + std::string(i < 10 ? "0" : "") + std::to_string(i) + " Temperatura do tanque";
    t.resize(comprimento);
    return t;
}

// Ten distinct messages of `comprimento` characters, of the kinds `tipos`, stepped by I1.
LadderProgram menu_de_dez(std::size_t comprimento, const char* tipos) {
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

// The "ihm.c" that links beside the program: none, that of an untouched menu, or that of the tests'
// menu of values, events and submenus (more code in the program area).
enum class Ihm { nenhum, intocado, valores };

struct CasoMenu {
    int modelo;
    std::size_t comprimento; // characters of each message
    Ihm ihm;
    const char* tipos = misturados;
};

std::ostream& operator<<(std::ostream& o, const CasoMenu& c) {
    static const char* const ihm[] = {"", " + ihm.c of an untouched menu", " + ihm.c of values and submenus"};
    return o << "model " << c.modelo << ", " << c.comprimento << " characters, kinds " << c.tipos
             << ihm[static_cast<int>(c.ihm)];
}

// Builds the ten-message MENU of `caso` in its model's folder; false when no image came out.
bool monta_dez_mensagens(const CasoMenu& caso, PastaModelo& pasta) {
    const auto r = compiler::compila(menu_de_dez(caso.comprimento, caso.tipos), caso.modelo);
    if (r.erro) {
        pasta.erro = r.erro->mensagem.texto;
        return false;
    }
    std::string ihm;
    if (caso.ihm != Ihm::nenhum) {
        const hmi::CodigoIhm codigo = hmi::gera_codigo_ihm(
            caso.ihm == Ihm::valores ? hmi::teste::menu_valores() : hmi::Menu{}, caso.modelo);
        if (codigo.erro) {
            pasta.erro = codigo.erro->texto;
            return false;
        }
        ihm = teste::texto_linhas(codigo.linhas);
    }
    return pasta.monta(teste::texto_linhas(r.linhas_plc), ihm);
}

class MenuLongo : public ::testing::TestWithParam<CasoMenu> {};

TEST_P(MenuLongo, TenMessagesLinkBesideTheStackAndReadRight) {
    if (const auto falta = teste::falta_avr(); !falta.empty()) GTEST_SKIP() << falta;
    const CasoMenu caso = GetParam();
    PastaModelo pasta(caso.modelo);
    ASSERT_TRUE(monta_dez_mensagens(caso, pasta)) << pasta.erro;
    // simavr has no atmega32u2: there the link is the test. An ihm.c's screens would take the
    // same display and L[1].
    if (pasta.modelo.mcu == "atmega32u2" || caso.ihm != Ihm::nenhum) return;

    auto plc = pasta.abre();
    ASSERT_TRUE(plc) << pasta.erro;
    plc->marca_pilha();
    std::string erro;
    for (int i = 1; i <= 10; ++i) {
        ASSERT_TRUE(plc->varredura(erro)) << erro;
        ASSERT_TRUE(plc->varredura(erro)) << erro;
        // An edited message (kind 3) shows its memory at column 10, over its own text.
        const std::size_t n =
            caso.tipos[i - 1] == '3' ? std::min<std::size_t>(caso.comprimento, 10) : caso.comprimento;
        EXPECT_EQ(plc->linha_display(0).substr(0, n), texto(i, n)) << "message " << i;
        plc->escreve_byte("I", 1, 1);
        ASSERT_TRUE(plc->varredura(erro)) << erro;
        plc->escreve_byte("I", 1, 0);
    }
    EXPECT_LE(plc->pilha_maxima(), reserva_pilha(pasta));
}

// Full display lines on the 1 KB chips' models without a menu folder (atmega8, atmega16,
// atmega164p, atmega32u2) whose program flash holds them; short texts where it is small (70, 22);
// on the atmega16 models with a menu folder, whose firmware keeps ihm.c's tables, what RAM leaves.
INSTANTIATE_TEST_SUITE_P(
    ChipsDeUmKilobyte, MenuLongo,
    ::testing::Values(CasoMenu{1, 16, Ihm::nenhum}, CasoMenu{1, 16, Ihm::nenhum, textos},
                      CasoMenu{7, 16, Ihm::nenhum}, CasoMenu{46, 16, Ihm::nenhum},
                      CasoMenu{71, 16, Ihm::nenhum}, CasoMenu{70, 6, Ihm::nenhum, textos},
                      CasoMenu{70, 14, Ihm::nenhum, edicoes}, CasoMenu{22, 2, Ihm::nenhum, textos},
                      CasoMenu{22, 10, Ihm::nenhum, edicoes}, CasoMenu{21, 8, Ihm::intocado},
                      CasoMenu{21, 9, Ihm::intocado, edicoes}, CasoMenu{50, 8, Ihm::valores}));

// One character past those figures, or any ten messages where the program flash cannot hold the
// MENU's code: no image, and the link names the memory that ran out.
TEST(MenuSemEspaco, WhatDoesNotFitIsRefusedForTheMemoryThatRanOut) {
    if (const auto falta = teste::falta_avr(); !falta.empty()) GTEST_SKIP() << falta;
    const char* const flash = "does not fit in this model's program memory";
    const char* const ram = "do not fit in this model's RAM";
    struct Caso {
        CasoMenu menu;
        const char* motivo;
    };
    const Caso casos[] = {
        {{4, 1, Ihm::nenhum, edicoes}, flash},   {{5, 1, Ihm::nenhum, edicoes}, flash},
        {{30, 1, Ihm::nenhum, edicoes}, flash},  {{31, 1, Ihm::nenhum, edicoes}, flash},
        {{70, 7, Ihm::nenhum, textos}, flash},   {{70, 15, Ihm::nenhum, edicoes}, flash},
        {{22, 3, Ihm::nenhum, textos}, flash},   {{22, 11, Ihm::nenhum, edicoes}, flash},
        {{21, 9, Ihm::intocado}, ram},           {{21, 10, Ihm::intocado, edicoes}, ram},
        {{26, 1, Ihm::valores, edicoes}, flash}, {{49, 1, Ihm::valores, edicoes}, flash},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(::testing::PrintToString(caso.menu));
        PastaModelo pasta(caso.menu.modelo);
        EXPECT_FALSE(monta_dez_mensagens(caso.menu, pasta));
        EXPECT_NE(pasta.log.find(caso.motivo), std::string::npos) << pasta.log;
    }
}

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
