// Generated "ihm.c" files built with the AVR toolchain in their model folders, beside a ladder
// program, as the compile builds them. Skipped, visibly, where avr-gcc is not installed.

#include <gtest/gtest.h>

#include "firmware/pastas.h"
#include "ide/common/pastas.h"
#include "ide/common/processo.h"
#include "ide/hmi/gerador_ihm.h"
#include "ide/modelos/modelos.h"
#include "tests/hmi/menus_teste.h"
#include "tests/support/ferramentas_avr.h"
#include "tests/support/pasta_temporaria.h"

#include <fstream>
#include <random>

using namespace korvel::hmi;
using namespace korvel::hmi::teste;
namespace fs = std::filesystem;

namespace {

// Skips the running test, with falta_avr's text as the reason, when that text is not empty.
// GTEST_SKIP returns from the enclosing function, so the macro has to sit directly in a test body.
// The do/while wrapper makes it behave as a single statement after an if.
#define PRECISA_AVR()                                                                                        \
    do {                                                                                                     \
        if (const auto falta = korvel::teste::falta_avr(); !falta.empty()) GTEST_SKIP() << falta;            \
    } while (0)

// The generated folders of every model, made once for the whole program.
class Pastas : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. The model folders are generated a single time
    // into one temporary folder, and every call to monta builds inside them.
    static void SetUpTestSuite() {
        tmp_ = new korvel::teste::PastaTemporaria;
        ASSERT_TRUE(korvel::firmware::gera_pastas(KORVEL_FIRMWARE_MODELO, tmp_->caminho()).ok());
    }
    // Frees the shared folder object and nulls the pointer, so nothing can reach it after the
    // suite ends.
    static void TearDownTestSuite() {
        delete tmp_;
        tmp_ = nullptr;
    }

    // Writes "ihm.c" as "Montar Código" does, builds the folder and checks what the C compiler says
    // about the menu's table indexes.
    static void monta(const Menu& menu, int modelo, const std::string& caso) {
        SCOPED_TRACE(caso + ", model " + std::to_string(modelo));
        // Writes ihm.c for this menu and model under the shared folder. On success r.arquivo is
        // the written file, and its parent is the model folder that the make commands below run
        // in.
        const ResultadoMontagem r = monta_codigo_ihm(menu, modelo, tmp_->caminho());
        ASSERT_FALSE(r.erro) << r.erro->texto;
        const fs::path pasta = r.arquivo.parent_path();
        // A sample ladder program is copied in as PLC.c so the folder builds a whole firmware
        // around the menu. The overwrite is needed because the same folder is reused on every
        // call.
        fs::copy_file(fs::path(KORVEL_FIRMWARE_AMOSTRAS) / "PLC_simples.c", pasta / "PLC.c",
                      fs::copy_options::overwrite_existing);
        // The hex is removed before building, so the exists check below proves that this make
        // produced it, not an earlier one.
        fs::remove(pasta / "PLC_download.hex");
        // Cleaning first stops objects left by a previous menu from being linked into this build.
        const auto limpa = korvel::executa_e_espera({"make", "clean"}, pasta);
        ASSERT_EQ(limpa.codigo, 0) << limpa.saida;
        const auto make = korvel::executa_e_espera({"make"}, pasta);
        ASSERT_EQ(make.codigo, 0) << make.saida;
        ASSERT_TRUE(fs::exists(pasta / "PLC_download.hex")) << make.saida;
        // The same source with the bounds warnings on: no index past a firmware table.
        const std::string mcu(korvel::modelos::modelo(modelo)->mcu);
        // Compiles ihm.c alone for the model's MCU with -Warray-bounds=2 at -O2. The object goes
        // to a separate name so the make build is left as it is.
        const auto avisos =
            korvel::executa_e_espera({"avr-gcc", "-mmcu=" + mcu, "-std=gnu89", "-O2", "-Warray-bounds=2",
                                      "-DKORVEL_IHM_C", "-c", "ihm.c", "-o", "ihm.avisos.o"},
                                     pasta);
        ASSERT_EQ(avisos.codigo, 0) << avisos.saida;
        // A warning does not change the exit code, so any mention of "array" or "bounds" in the
        // compiler output counts as a failure.
        EXPECT_EQ(avisos.saida.find("array"), std::string::npos) << avisos.saida;
        EXPECT_EQ(avisos.saida.find("bounds"), std::string::npos) << avisos.saida;
    }

    // Owned by the suite. It is null before SetUpTestSuite and after TearDownTestSuite.
    static korvel::teste::PastaTemporaria* tmp_;
};
korvel::teste::PastaTemporaria* Pastas::tmp_ = nullptr;

// The model numbers that the every-model test loops over.
const int modelos_com_pasta[] = {21, 25, 26, 49, 50, 51, 52, 53, 55, 56, 57,
                                 58, 59, 60, 61, 62, 63, 65, 66, 67, 69};

// A random row made only of what the lists offer, with quotes and backslashes in the texts.
LinhaMenu linha_aleatoria(std::mt19937& g) {
    // Picks g() modulo the list size, so every list passed in must be non-empty.
    auto de = [&g](const std::vector<std::string>& v) { return v[g() % v.size()]; };
    static const std::vector<std::string> textos{"Nivel", "Diz \"oi\"", "C:\\x", "?\?=", "Pressão", "Texto"};
    const std::string y1 = de(itens_tipo_l1());
    const std::string y2 = de(itens_tipo_l2());
    LinhaMenu l = linha(de(textos), y1, "Texto", de(itens_multiplicador()), de(textos), y2, "Operador",
                        de(itens_multiplicador()));
    // linha has already set this operand's list from its type. The shown text is then drawn from
    // that list, and an empty list leaves the placeholder text.
    if (!l.operando_l1.itens.empty()) l.operando_l1.texto = de(l.operando_l1.itens);
    if (!l.operando_l2.itens.empty()) l.operando_l2.texto = de(l.operando_l2.itens);
    return l;
}

} // namespace

// An untouched Menu on four models, then each golden menu on one model.
TEST_F(Pastas, GoldenMenusBuild) {
    PRECISA_AVR();
    for (int modelo : {21, 25, 52, 53})
        monta(Menu{}, modelo, "untouched");
    monta(menu_textos(), 53, "texts");
    monta(menu_valores(), 58, "values");
    monta(menu_tres_linhas(), 25, "three rows");
}

// Tries the menus in a fixed order: values, texts, three rows. Only the first one the generator
// accepts for the model is built, and a model that refuses all three fails.
TEST_F(Pastas, EveryModelWithAMenuFolderBuildsItsLargestMenu) {
    PRECISA_AVR();
    for (int modelo : modelos_com_pasta) {
        bool montou = false;
        for (Menu (*menu)() : {menu_valores, menu_textos, menu_tres_linhas}) {
            // gera_codigo_ihm only generates the code without writing or building it, so a refusal
            // skips to the next menu instead of failing.
            if (gera_codigo_ihm(menu(), modelo).erro) continue;
            monta(menu(), modelo, "largest accepted");
            montou = true;
            break;
        }
        EXPECT_TRUE(montou) << modelo;
    }
}

// A fixed seed makes the same menus every run. At most 200 attempts are made, stopping after 6
// builds. montados' parity picks the model: 0 gives 21, 1 gives 58, and so on.
TEST_F(Pastas, RandomMenusBuildOrAreRefused) {
    PRECISA_AVR();
    std::mt19937 g(20261214);
    int montados = 0;
    for (int tentativa = 0; tentativa < 200 && montados < 6; ++tentativa) {
        Menu m;
        for (LinhaMenu& l : m)
            l = linha_aleatoria(g);
        const int modelo = montados % 2 ? 58 : 21;
        if (gera_codigo_ihm(m, modelo).erro) continue;
        monta(m, modelo, "random " + std::to_string(tentativa));
        ++montados;
    }
    // Fails when fewer than 6 of the random menus were accepted by the generator.
    EXPECT_EQ(montados, 6);
}
