// "ihm.c": whole files against reviewed goldens, the lines the row templates must hold, the rows the
// generator refuses, and where the file goes.
//
// KORVEL_GRAVA_GOLDENS=1 rewrites the goldens from the generator (review the diff before committing).

#include <gtest/gtest.h>

#include "ide/hmi/gerador_ihm.h"
#include "tests/hmi/menus_teste.h"
#include "tests/support/pasta_temporaria.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace korvel::hmi;
using namespace korvel::hmi::teste;
namespace fs = std::filesystem;

namespace {

// The golden folder comes from the build as KORVEL_HMI_GOLDENS.
const fs::path goldens = KORVEL_HMI_GOLDENS;

// Every line, the last one included, ends with "\n", so the goldens end with a newline.
std::string junta(const std::vector<std::string>& linhas) {
    std::string s;
    for (const std::string& l : linhas)
        s += l + "\n";
    return s;
}

std::string le(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// A generator error is recorded as a test failure, and the lines are still returned so the
// caller's checks go on.
std::vector<std::string> gera(const Menu& m, int modelo) {
    CodigoIhm c = gera_codigo_ihm(m, modelo);
    EXPECT_FALSE(c.erro) << (c.erro ? c.erro->texto : "");
    return c.linhas;
}

// Only whole-line matches count.
bool tem(const std::vector<std::string>& linhas, const std::string& l) {
    return std::find(linhas.begin(), linhas.end(), l) != linhas.end();
}

std::size_t conta(const std::vector<std::string>& linhas, const std::string& l) {
    return static_cast<std::size_t>(std::count(linhas.begin(), linhas.end(), l));
}

struct CasoGolden {
    const char* arquivo;
    Menu (*menu)();
    int modelo;
};

Menu menu_vazio() {
    return Menu{};
}

} // namespace

class GoldenIhm : public ::testing::TestWithParam<CasoGolden> {};

// With KORVEL_GRAVA_GOLDENS set, the golden is written before it is compared, so that run passes
// and the diff must be reviewed by hand.
TEST_P(GoldenIhm, MatchesTheReviewedFile) {
    const CasoGolden c = GetParam();
    const std::string texto = junta(gera(c.menu(), c.modelo));
    if (std::getenv("KORVEL_GRAVA_GOLDENS")) std::ofstream(goldens / c.arquivo, std::ios::binary) << texto;
    EXPECT_EQ(texto, le(goldens / c.arquivo)) << c.arquivo;
}

INSTANTIATE_TEST_SUITE_P(Menus, GoldenIhm,
                         ::testing::Values(CasoGolden{"vazio_21.c", menu_vazio, 21},
                                           CasoGolden{"vazio_25.c", menu_vazio, 25},
                                           CasoGolden{"vazio_52.c", menu_vazio, 52},
                                           CasoGolden{"vazio_53.c", menu_vazio, 53},
                                           CasoGolden{"textos_53.c", menu_textos, 53},
                                           CasoGolden{"valores_58.c", menu_valores, 58},
                                           CasoGolden{"tres_linhas_25.c", menu_tres_linhas, 25}),
                         [](const auto& caso) {
                             // The test name is the file name up to its first dot, for example
                             // "vazio_21".
                             std::string n = caso.param.arquivo;
                             return n.substr(0, n.find('.'));
                         });

TEST(GeradorIhm, UntouchedMenuDependsOnlyOnTheModel) {
    struct Caso {
        int modelo;
        const char* declaracao;
        bool incremento;
    };
    // Models 21 and 25 declare and increment contdisp; 52 declares only contdisp1 and has no
    // increment; 53 declares only contdisp1 yet keeps the increment.
    for (const Caso c :
         {Caso{21, "int contdisp=0,contdisp1=0;", true}, Caso{25, "int contdisp=0,contdisp1=0;", true},
          Caso{52, "int contdisp1=0;", false}, Caso{53, "int contdisp1=0;", true}}) {
        const auto l = gera(Menu{}, c.modelo);
        // Index 4 is the line right after the four includes.
        EXPECT_EQ(l[4], c.declaracao) << c.modelo;
        EXPECT_EQ(tem(l, "contdisp=contdisp+1;"), c.incremento) << c.modelo;
        // An empty menu still wraps L[1] at the first screen's bit.
        EXPECT_TRUE(tem(l, "if (L[1]>1) L[1]=1;")) << c.modelo;
        EXPECT_FALSE(tem(l, "if (L[1]<=0) L[1]=1;")) << c.modelo;
        EXPECT_FALSE(tem(l, "mod_adj_in=RI[3];")) << c.modelo; // no cursor editor
        EXPECT_EQ(l.back(), "}");
    }
}

// Row index 3 is the fourth screen, whose bit is 1 << 3 = 8.
TEST(GeradorIhm, WrapFollowsTheLastScreen) {
    Menu m;
    m[3] = texto_e("Quatro", "Linha", "Texto");
    for (int modelo : {21, 25}) {
        const auto l = gera(m, modelo);
        EXPECT_TRUE(tem(l, "if (L[1]>8) L[1]=1;")) << modelo;
        // Only model 25 adds the downward wrap from 0 to the last screen.
        EXPECT_EQ(tem(l, "if (L[1]<=0) L[1]=8;"), modelo == 25);
        EXPECT_TRUE(tem(l, "cont_menu[4]=((L[1] &8)&& (L[1] &8));"));
    }
    Menu so_um;
    so_um[0] = texto_e("Um", "Linha", "Texto");
    const auto l = gera(so_um, 25);
    // With just row 0 filled, there is no downward wrap, even on model 25.
    EXPECT_TRUE(tem(l, "if (L[1]>1) L[1]=1;"));
    EXPECT_FALSE(tem(l, "if (L[1]<=0) L[1]=1;"));
    // The last row's bit is 16384.
    Menu ultimo;
    // Row index 14 gives 1 << 14 = 16384.
    ultimo[14] = texto_e("Quinze", "Linha", "Texto");
    EXPECT_TRUE(tem(gera(ultimo, 21), "if (L[1]>16384) L[1]=1;"));
}

TEST(GeradorIhm, RowTemplatesWriteTheirValues) {
    const auto t = gera(menu_textos(), 53);
    // The line-2 text is padded with spaces to a fixed width and written only when menu is not 3.
    EXPECT_TRUE(tem(t, "if (menu!=3) lcd_wrstring_p(PSTR(\"Tanque             \"),0x40);"));
    EXPECT_TRUE(tem(t, "imprime_inteiro(M[3],2,0x4a);"));
    EXPECT_TRUE(tem(t, "imprime_long(L[4],0,0x47);"));
    // In both edited rows the EEPROM cell is the memory number less 20: M27 goes to E[7], M35 to
    // E[15].
    EXPECT_TRUE(tem(t, "if (RI[1] & I[14]) EEPROM_write(&E[7],M[27]);"));
    EXPECT_TRUE(tem(t, "if (RI[1] & I[14]) EEPROM_write(&E[15],M[35]);"));
    // L4 takes two cells, 81 + (4 − 3) × 2 = 83 and 82 + 2 = 84, written from temp2_gravaL and
    // temp1_gravaL.
    EXPECT_TRUE(tem(t, "EEPROM_write(&E[81 + ((4-3)*2)],temp2_gravaL);"));
    EXPECT_TRUE(tem(t, "EEPROM_write(&E[82 + ((4-3)*2)],temp1_gravaL);}"));
    EXPECT_TRUE(tem(t, "imprime_long((L[4]),2,0x47);"));
    // Cursor rows: "x 10" is shown as whole numbers, "x 0.01" with two decimals; one editor.
    EXPECT_EQ(conta(t, "lcd_mult=2;"), 1u);
    // The cursor editor gets the padded line-2 text, the display address 0x4a and the memory
    // number 22 from M22.
    EXPECT_TRUE(tem(t, "monta_menu(PSTR(\"Tempo                \"),0x4a,22,0);"));
    EXPECT_EQ(conta(t, "mod_adj_in=RI[3];"), 1u);

    const auto v = gera(menu_valores(), 58);
    EXPECT_TRUE(
        tem(v, "if (RI[1] & I[14]) EEPROM_write(&E[(40+60)+index_submenu[8]],R[(40-1)+index_submenu[8]]);"));
    EXPECT_TRUE(tem(v, "imprime_long(L[10],0,7);}")); // line-1 L in a cursor row closes its block
    EXPECT_TRUE(tem(v, "imprime_inteiro(index_submenu[4],0,10);}"));
    EXPECT_TRUE(tem(v, "L[5]= index_submenu[4];"));
    // The submenu over M21 indexes E from 0 and M from M[20] by index_submenu.
    EXPECT_TRUE(
        tem(v, "if (RI[1] & I[14]) EEPROM_write(&E[(21-21)+index_submenu[6]],M[(21-1)+index_submenu[6]]);"));
    // Elsewhere than model 58 the R cells have no offset.
    const auto v53 = gera(menu_valores(), 53);
    EXPECT_TRUE(
        tem(v53, "if (RI[1] & I[14]) EEPROM_write(&E[(40)+index_submenu[8]],R[(40-1)+index_submenu[8]]);"));
}

TEST(GeradorIhm, RowMatchingNoTemplateStillGetsItsScreen) {
    Menu m;
    m[0] = linha("Evento", "Evento hora", "3", "x 1", "Hora", "Visualizar", "M3", "x 1");
    const auto l = gera(m, 21);
    EXPECT_TRUE(tem(l, "cont_menu[1]=((L[1] &1)&& (L[1] &1));"));
    EXPECT_FALSE(tem(l, "if (cont_menu[1]){"));
    EXPECT_FALSE(tem(l, "if (cont_menu[1] ) {"));
}

TEST(GeradorIhm, QuotesAndBackslashesStayInsideTheirString) {
    Menu m;
    m[0] = texto_e("Diz \"oi\"", "C:\\dir", "Texto");
    const auto l = gera(m, 21);
    // Inside PSTR, each quote becomes \" and each backslash is doubled, so the user's text cannot
    // end the C string.
    EXPECT_TRUE(tem(l, "lcd_wrstring_p(PSTR(\"Diz \\\"oi\\\"\"),0);"));
    EXPECT_TRUE(tem(l, "lcd_wrstring_p(PSTR(\"C:\\\\dir\"),0x40);"));
}

TEST(GeradorIhm, RefusesWhatTheListsOrTheTablesDoNotHold) {
    struct Caso {
        const char* nome;
        LinhaMenu linha;
        int modelo;
        const char* trecho; // part of the message
    };
    const Caso casos[] = {
        {"leading zero", texto_e("A", "B", "Editar", "M021", "x 1"), 53, "\"M021\""},
        {"code in the operand", texto_e("A", "B", "Visualizar", "M3) ; x(", "x 1"), 53,
         "operando da linha 2"},
        {"typed multiplier", texto_e("A", "B", "Visualizar", "M3", "x 2"), 53, "multiplicador da linha 2"},
        {"line-1 multiplier", linha("A", "Visualizar", "M3", "x1", "B", "Visualizar", "M4", "x 1"), 53,
         "multiplicador da linha 1"},
        {"memory not offered for editing", texto_e("A", "B", "Editar", "M5", "x 1"), 53, "\"M5\""},
        {"count above the list", linha("A", "SubMenu-M", "41", "x 1", "B", "Visualizar", "M21", "x 1"), 53,
         "operando da linha 1"},
        {"event count", linha("A", "Evento hora", "11", "x 1", "B", "Evento hora", "Operador", "x 1"), 53,
         "\"11\""},
        {"submenu run past M", linha("A", "SubMenu-M", "40", "x 1", "B", "Visualizar", "M30", "x 1"), 21,
         "M[69]"},
        {"EEPROM cell below 1", linha("A", "SubMenu-M", "3", "x 1", "B", "Editar", "M5", "x 1"), 53,
         "E[-15]"},
        {"R run past the table", linha("A", "SubMenu-R", "6", "x 1", "B", "Visualizar", "R60", "x 1"), 21,
         "R[65]"},
        {"L edited as a memory", linha("A", "Visualizar", "M3", "x 1", "B", "Editar", "L4", "x 1"), 53,
         "palavra L"},
        {"L shown as a memory", linha("A", "Visualizar", "L3", "x 1", "B", "Editar", "M22", "x 1"), 53,
         "palavra L"},
    };
    // Each bad row goes into index 6, so every message must name "Linha 7".
    for (const Caso& c : casos) {
        Menu m;
        m[6] = c.linha;
        const CodigoIhm r = gera_codigo_ihm(m, c.modelo);
        ASSERT_TRUE(r.erro) << c.nome;
        // A refused menu gives no lines at all, not a partial file.
        EXPECT_TRUE(r.linhas.empty()) << c.nome;
        EXPECT_NE(r.erro->texto.find("Linha 7"), std::string::npos) << c.nome << ": " << r.erro->texto;
        // Worked numbers behind the expected fragments: 30 + 40 − 1 gives M[69]; 60 + 6 − 1 gives
        // R[65]; M5 less 20 gives E[−15].
        EXPECT_NE(r.erro->texto.find(c.trecho), std::string::npos) << c.nome << ": " << r.erro->texto;
    }
}

// The firmware reserves every EEPROM cell a menu can write, also on the 1 KB models: what fits the
// operand tables is let through.
TEST(GeradorIhm, EepromCellsTheFirmwareReservesAreAccepted) {
    struct Caso {
        const char* nome;
        LinhaMenu linha;
        int modelo;
        const char* esperada;
    };
    // L9 reaches cell 82 + (9 − 3) × 2 = 94; the run R60 plus 40 entries ends at R99, with the
    // EEPROM base at 60 + 60.
    const Caso casos[] = {
        {"L9 on a 1 KB model", texto_e("A", "B", "Editar", "L9", "x 1"), 21,
         "EEPROM_write(&E[82 + ((9-3)*2)],temp1_gravaL);}"},
        {"L4 on model 26", texto_e("A", "B", "Editar", "L4", "x 1"), 26,
         "EEPROM_write(&E[81 + ((4-3)*2)],temp2_gravaL);"},
        {"the R list's whole run on a 1 KB model",
         linha("A", "SubMenu-R", "25", "x 1", "B", "Editar", "R40", "x 1"), 21,
         "if (RI[1] & I[14]) EEPROM_write(&E[(40)+index_submenu[7]],R[(40-1)+index_submenu[7]]);"},
        {"R run up to R99 with model 58's offset",
         linha("A", "SubMenu-R", "40", "x 1", "B", "Editar", "R60", "x 1"), 58,
         "if (RI[1] & I[14]) EEPROM_write(&E[(60+60)+index_submenu[7]],R[(60-1)+index_submenu[7]]);"},
    };
    for (const Caso& c : casos) {
        Menu m;
        m[6] = c.linha;
        const CodigoIhm r = gera_codigo_ihm(m, c.modelo);
        // Each row must generate, and the expected line must appear among the generated ones.
        ASSERT_FALSE(r.erro) << c.nome << ": " << r.erro->texto;
        EXPECT_TRUE(tem(r.linhas, c.esperada)) << c.nome;
    }
}

TEST(GeradorIhm, TwoRunsGiveTheSameFile) {
    Menu m = menu_valores();
    // Two runs on the same menu must give identical lines, so the goldens stay stable.
    EXPECT_EQ(gera(m, 58), gera(m, 58));
}

TEST(GeradorIhm, FileGoesIntoTheModelsFolder) {
    korvel::teste::PastaTemporaria tmp;
    // The folders as they lie on disk, spelled differently from the model table.
    fs::create_directories(tmp / "FIRMWARE_KTRV41_5DO4DI1TAI1AO");
    fs::create_directories(tmp / "firmware_KTRV41_6DO4DI1TAI");
    // The folder is found whatever the case of its name on disk.
    EXPECT_EQ(pasta_destino_ihm(51, tmp.caminho()), tmp / "FIRMWARE_KTRV41_5DO4DI1TAI1AO");
    EXPECT_EQ(pasta_destino_ihm(52, tmp.caminho()), tmp / "firmware_KTRV41_6DO4DI1TAI");
    // A model with no menu folder of its own uses the base folder.
    EXPECT_EQ(pasta_destino_ihm(54, tmp.caminho()), tmp.caminho()); // a model without a menu folder

    Menu m;
    m[0] = texto_e("Pressão", "KT", "Texto");
    const ResultadoMontagem r = monta_codigo_ihm(m, 52, tmp.caminho());
    ASSERT_FALSE(r.erro) << r.erro->texto;
    const std::string bytes = le(tmp / "firmware_KTRV41_6DO4DI1TAI" / "ihm.c");
    // The written file uses CRLF line endings, unlike the lines gera returns.
    EXPECT_EQ(bytes.substr(0, 25), "#include \"firmware.h\"\r\n#i");
    // The "ã" is written as the single byte 0xE3, not as UTF-8.
    EXPECT_NE(bytes.find("PSTR(\"Press\xE3o\"),0);\r\n"), std::string::npos);
    EXPECT_EQ(bytes.substr(bytes.size() - 3), "}\r\n");

    ASSERT_FALSE(monta_codigo_ihm(m, 54, tmp.caminho()).erro);
    // The file for model 54 lands directly in the base folder.
    EXPECT_TRUE(fs::exists(tmp / "ihm.c"));
}

TEST(GeradorIhm, MissingFolderOrRefusedMenuWritesNothing) {
    korvel::teste::PastaTemporaria tmp;
    const ResultadoMontagem r = monta_codigo_ihm(Menu{}, 21, tmp.caminho());
    ASSERT_TRUE(r.erro);
    // For model 21 the error names the folder it expected, firmware_KTRV31_IHM.
    EXPECT_NE(r.erro->texto.find("firmware_KTRV31_IHM"), std::string::npos) << r.erro->texto;

    fs::create_directories(tmp / "firmware_KTRV31_IHM");
    std::ofstream(tmp / "firmware_KTRV31_IHM" / "ihm.c") << "anterior";
    Menu m;
    m[0] = texto_e("A", "B", "Editar", "M021", "x 1");
    EXPECT_TRUE(monta_codigo_ihm(m, 21, tmp.caminho()).erro);
    // A refused menu leaves the previous ihm.c as it was.
    EXPECT_EQ(le(tmp / "firmware_KTRV31_IHM" / "ihm.c"), "anterior");
}

// A row the user filled in that gets no code is named, with what it lacks, in one notice.
TEST(GeradorIhm, RowsLeftOutOfTheCodeAreNamedInOneNotice) {
    Menu m;
    m[0] = texto_e("Ola", "Korvel", "Texto");
    m[2] = texto_e("Nivel", "Tanque", "Visualizar", "M3");
    m[4] = texto_e("Ajuste", "Tempo", "Editar", "M21");
    m[5] = texto_e("Valor", "Texto", "Visualizar");
    m[6] = linha("Evento", "Evento hora", "Texto", "x 1", "Hora", "Evento hora", "Operador", "Multiplicador");
    m[7] = linha("Vazao", "Visualizar", "M1", "x 1", "Total", "Texto", "Operador", "Multiplicador");
    m[8] = texto_e("So o texto", "Texto", "TIPO");
    m[9] = texto_e("Texto", "Valor", "Visualizar", "M3", "x 1");
    // Changing only the multiplier is enough for row 10 to count as filled in and be reported.
    m[10].mult_l1.texto = "x 10";
    const CodigoIhm r = gera_codigo_ihm(m, 21);
    ASSERT_FALSE(r.erro) << r.erro->texto;
    ASSERT_TRUE(r.aviso);
    EXPECT_EQ(r.aviso->titulo, "Atenção !!!");
    // One line per skipped row, in row order, with its reasons joined by "; "; untouched rows are
    // not named.
    EXPECT_EQ(
        r.aviso->texto,
        "O código foi gerado sem estas linhas do menu:\n"
        "Linha 3: o multiplicador da linha 2 ficou em \"Multiplicador\".\n"
        "Linha 5: o multiplicador da linha 2 ficou em \"Multiplicador\".\n"
        "Linha 6: o texto da linha 2 ficou em \"Texto\"; o operando da linha 2 ficou em \"Operador\"; o "
        "multiplicador da linha 2 ficou em \"Multiplicador\".\n"
        "Linha 7: o operando da linha 1 ficou em \"Texto\".\n"
        "Linha 8: nenhuma tela junta o tipo \"Visualizar\" na linha 1 e o tipo \"Texto\" na linha 2.\n"
        "Linha 9: o tipo da linha 2 ficou em \"TIPO\".\n"
        "Linha 10: o texto da linha 1 ficou em \"Texto\".\n"
        "Linha 11: o texto da linha 1 ficou em \"Texto\"; o tipo da linha 2 ficou em \"TIPO\".");
    // Only row 1 has a screen of its own.
    for (const std::string& l : r.linhas)
        if (l.starts_with("if (cont_menu[")) {
            // Only row 1 got a screen, so every screen block must be cont_menu[1]'s.
            EXPECT_TRUE(l.starts_with("if (cont_menu[1] )")) << l;
        }

    korvel::teste::PastaTemporaria tmp;
    fs::create_directories(tmp / "firmware_KTRV31_IHM");
    const ResultadoMontagem montado = monta_codigo_ihm(m, 21, tmp.caminho());
    ASSERT_FALSE(montado.erro);
    EXPECT_TRUE(fs::exists(montado.arquivo));
    // Writing the file brings the same notice as generating the code.
    EXPECT_EQ(montado.aviso, r.aviso);

    // Each complete test menu, and the empty one, generates without any notice.
    for (const Menu& completo : {Menu{}, menu_textos(), menu_valores(), menu_tres_linhas()})
        EXPECT_FALSE(gera_codigo_ihm(completo, 53).aviso) << gera_codigo_ihm(completo, 53).aviso->texto;
}
