// A generated menu running on the simulated chip, as a user of models 21 and 25 sees it: the
// display, the keypad and the EEPROM cells. Built in lock-step, so the menu's timers step 50 ms per
// scan. Skipped, visibly, without the AVR toolchain.

#include <gtest/gtest.h>

#include <optional>

#include "ide/hmi/gerador_ihm.h"
#include "tests/firmware/bancada_avr.h"
#include "tests/hmi/menus_teste.h"
#include "tests/support/ferramentas_avr.h"

using namespace korvel::hmi;
using namespace korvel::hmi::teste;

namespace {

// A greeting, an edited memory and a cursor-edited memory.
Menu menu_simavr() {
    Menu m;
    m[0] = texto_e("Ola", "Korvel", "Texto");
    m[1] = texto_e("Ajuste", "Valor", "Editar", "M22", "x 1");
    m[2] = texto_e("Digito", "Valor", "Cursor-Edit", "M23", "x 1");
    return m;
}

constexpr const char* programa_vazio = "#include \"firmware.h\"\r\n"
                                       "extern timerplc_init(void)\r\n{\r\n}\r\n"
                                       "extern programa(void)\r\n{\r\n}\r\n";

struct Caso {
    int modelo;
    int tecla_menu; // the key that steps to the next screen
};

class MenuSimavr : public ::testing::TestWithParam<Caso> {
protected:
    std::optional<korvel::teste::PastaModelo> pasta;
    std::unique_ptr<korvel::ferramentas::ControladorAvr> plc;
    std::string erro;

    // The menu's ihm.c built with an empty program for `modelo`, running in simavr.
    void inicia(const Menu& menu, int modelo) {
        const CodigoIhm codigo = gera_codigo_ihm(menu, modelo);
        ASSERT_FALSE(codigo.erro) << codigo.erro->texto;
        pasta.emplace(modelo);
        ASSERT_TRUE(
            pasta->monta(programa_vazio, korvel::teste::texto_linhas(codigo.linhas), {"VARREDURA=passo"}))
            << pasta->erro;
        plc = pasta->abre();
        ASSERT_TRUE(plc) << pasta->erro;
    }

    bool corre(double ms) { return plc->corre_ate_ms(plc->ms() + ms, erro); }
    // Holds a key down for `ms`, then lets it go and waits for the display to settle.
    bool aperta(int entrada, double ms = 150) {
        plc->tecla(entrada, true);
        if (!corre(ms)) return false;
        plc->tecla(entrada, false);
        return corre(300);
    }
    // The display is redrawn when the menu's call counter passes 100 scans.
    bool redesenha() { return corre(101 * 50); }
};

} // namespace

TEST_P(MenuSimavr, ScreensStepEditAndStore) {
    if (const auto falta = korvel::teste::falta_avr(); !falta.empty()) GTEST_SKIP() << falta;
    const Caso c = GetParam();
    ASSERT_NO_FATAL_FAILURE(inicia(menu_simavr(), c.modelo));
    ASSERT_TRUE(plc->sincrona());

    // A text screen writes its texts unpadded: what an earlier screen left past them stays.
    ASSERT_TRUE(corre(1000)) << erro;
    EXPECT_EQ(plc->linha_display(0).substr(0, 3), "Ola");
    EXPECT_EQ(plc->linha_display(1).substr(0, 6), "Korvel");

    // Screen 2: Enter starts the edit, the up key raises M22, Enter stores it in cell 2.
    ASSERT_TRUE(aperta(c.tecla_menu)) << erro;
    ASSERT_TRUE(redesenha()) << erro;
    EXPECT_EQ(plc->linha_display(0).substr(0, 6), "Ajuste");
    ASSERT_TRUE(aperta(14)) << erro;
    ASSERT_TRUE(aperta(12, 400)) << erro;
    const int valor = plc->inteiro("M", 22);
    EXPECT_GT(valor, 0);
    EXPECT_NE(plc->celula_eeprom("E", 2), valor); // not stored before Enter
    ASSERT_TRUE(aperta(14)) << erro;
    EXPECT_EQ(plc->inteiro("M", 22), valor);
    EXPECT_EQ(plc->celula_eeprom("E", 2), valor);

    // Screen 3: Enter shows the cursor on the first digit; the up key raises that digit.
    ASSERT_TRUE(aperta(c.tecla_menu)) << erro;
    ASSERT_TRUE(redesenha()) << erro;
    EXPECT_EQ(plc->linha_display(0).substr(0, 6), "Digito");
    ASSERT_TRUE(aperta(14)) << erro;
    EXPECT_TRUE(plc->cursor_visivel());
    ASSERT_TRUE(aperta(12, 350)) << erro;
    EXPECT_EQ(plc->inteiro("M", 23), 10000);
    ASSERT_TRUE(aperta(14)) << erro;

    // Past the last screen the menu wraps to the first.
    ASSERT_TRUE(aperta(c.tecla_menu)) << erro;
    ASSERT_TRUE(corre(500)) << erro;
    EXPECT_EQ(plc->linha_display(0).substr(0, 3), "Ola");
    EXPECT_EQ(plc->linha_display(1).substr(0, 6), "Korvel");
}

// A shown, an edited and a cursor-edited memory, each with a label of its own on line 2. Line 1's
// texts fill the line: a screen writes its text unpadded.
Menu menu_rotulos() {
    Menu m;
    m[0] = texto_e("Tanque principal", "Nivel", "Visualizar", "M21", "x 1");
    m[1] = texto_e("Receita de massa", "Peso", "Editar", "M22", "x 1");
    m[2] = texto_e("Bomba dosadora 1", "Vazao", "Cursor-Edit", "M23", "x 1");
    return m;
}

TEST_P(MenuSimavr, EachRowShowsLineTwosLabelOnLineTwoBeforeItsValue) {
    if (const auto falta = korvel::teste::falta_avr(); !falta.empty()) GTEST_SKIP() << falta;
    const Caso c = GetParam();
    ASSERT_NO_FATAL_FAILURE(inicia(menu_rotulos(), c.modelo));
    plc->escreve_inteiro("M", 21, 57);
    plc->escreve_inteiro("M", 22, 123);
    plc->escreve_inteiro("M", 23, 45);

    // Visualizar: the label, then the value at 0x4a.
    ASSERT_TRUE(corre(1000)) << erro;
    ASSERT_TRUE(redesenha()) << erro;
    EXPECT_EQ(plc->linha_display(0), "Tanque principal");
    EXPECT_EQ(plc->linha_display(1), "Nivel     57    ");

    // Editar: while the value is edited it blinks on line 2 with its label; line 1 keeps its text.
    ASSERT_TRUE(aperta(c.tecla_menu)) << erro;
    ASSERT_TRUE(redesenha()) << erro;
    ASSERT_TRUE(aperta(14)) << erro;
    bool visto = false;
    for (int v = 0; v < 250; ++v) {
        ASSERT_TRUE(plc->varredura(erro)) << erro;
        ASSERT_EQ(plc->linha_display(0), "Receita de massa") << "scan " << v;
        visto = visto || plc->linha_display(1) == "Peso      123   ";
    }
    EXPECT_TRUE(visto) << plc->linha_display(1);
    ASSERT_TRUE(aperta(14)) << erro;

    // Cursor-Edit: the label and value on line 2 as soon as the screen comes up.
    ASSERT_TRUE(aperta(c.tecla_menu)) << erro;
    EXPECT_EQ(plc->linha_display(0), "Bomba dosadora 1");
    EXPECT_EQ(plc->linha_display(1), "Vazao     45    ");
}

INSTANTIATE_TEST_SUITE_P(Modelos, MenuSimavr, ::testing::Values(Caso{21, 11}, Caso{25, 12}),
                         [](const auto& p) { return "Modelo" + std::to_string(p.param.modelo); });

// The designer's R list runs from R40 to R64: on the atmega16 model with a display the whole run
// is in the firmware's R table, down to R64.
TEST(MenuSimavrR, ARelaySubmenuFromR40GeneratesBuildsAndRunsOnModel21) {
    if (const auto falta = korvel::teste::falta_avr(); !falta.empty()) GTEST_SKIP() << falta;
    Menu m;
    m[0] = linha("Saidas", "SubMenu-R", "25", "x 1", "Estado", "Editar", "R40", "x 1");
    const CodigoIhm codigo = gera_codigo_ihm(m, 21);
    ASSERT_FALSE(codigo.erro) << codigo.erro->texto;
    korvel::teste::PastaModelo pasta(21);
    ASSERT_TRUE(pasta.monta(programa_vazio, korvel::teste::texto_linhas(codigo.linhas), {"VARREDURA=passo"}))
        << pasta.erro;
    auto plc = pasta.abre();
    ASSERT_TRUE(plc) << pasta.erro;
    std::string erro;
    auto corre = [&](double ms) { return plc->corre_ate_ms(plc->ms() + ms, erro); };
    auto aperta = [&](int entrada, double ms = 150) {
        plc->tecla(entrada, true);
        if (!corre(ms)) return false;
        plc->tecla(entrada, false);
        return corre(300);
    };
    // The first redraw sets the index to 1 and blanks line 2; the next one shows entry 1, R40.
    ASSERT_TRUE(corre(1000 + 2 * 101 * 50)) << erro;
    EXPECT_EQ(plc->linha_display(0), "Saidas    1     ");
    EXPECT_EQ(plc->linha_display(1), "Estado    0     ");

    // The up key steps the submenu to its second entry, R41; edited, it is switched on and stored.
    ASSERT_TRUE(aperta(12)) << erro;
    EXPECT_EQ(plc->byte("index_submenu", 1), 2);
    ASSERT_TRUE(aperta(14)) << erro;
    ASSERT_TRUE(aperta(12)) << erro;
    ASSERT_TRUE(aperta(14)) << erro;
    EXPECT_EQ(plc->byte("R", 41), 1);
    EXPECT_EQ(plc->celula_eeprom("E", 42), 1);

    // The last entry of the list, R64.
    plc->escreve_byte("index_submenu", 1, 25);
    ASSERT_TRUE(aperta(14)) << erro;
    ASSERT_TRUE(aperta(12)) << erro;
    ASSERT_TRUE(aperta(14)) << erro;
    EXPECT_EQ(plc->byte("R", 64), 1);
    EXPECT_EQ(plc->celula_eeprom("E", 65), 1);
    EXPECT_EQ(plc->byte("R", 63), 0);
}
