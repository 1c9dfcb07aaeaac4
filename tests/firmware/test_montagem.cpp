// Real builds of generated folders with the AVR toolchain, as the compile runs them: "make clean",
// then "make" (or the USB models' script). Skipped, visibly, where avr-gcc is not installed.

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>

#include "firmware/pastas.h"
#include "ide/compiler/compilador.h"
#include "ide/modelos/modelos.h"
#include "tests/compiler/construtor.h"
#include "tests/support/ferramentas_avr.h"
#include "tests/support/pasta_temporaria.h"

namespace fs = std::filesystem;
using namespace korvel::firmware;
using korvel::executa_e_espera;
using korvel::SaidaProcesso;

namespace {

const fs::path modelo_dir = KORVEL_FIRMWARE_MODELO;
const fs::path amostras = KORVEL_FIRMWARE_AMOSTRAS;

#define PRECISA_AVR()                                                                                        \
    do {                                                                                                     \
        if (const auto falta = korvel::teste::falta_avr(); !falta.empty()) GTEST_SKIP() << falta;            \
    } while (0)

std::string le(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

struct Registro {
    unsigned endereco;
    unsigned tipo;
    std::vector<unsigned char> dados;
};

// Strict Intel HEX reading (checksums checked), so a malformed image fails the test.
std::optional<std::vector<Registro>> le_hex(const std::string& texto) {
    std::vector<Registro> r;
    std::istringstream in(texto);
    std::string linha;
    while (std::getline(in, linha)) {
        if (!linha.empty() && linha.back() == '\r') linha.pop_back();
        if (linha.size() < 11 || linha[0] != ':' || linha.size() % 2 == 0) return std::nullopt;
        std::vector<unsigned> b;
        for (std::size_t i = 1; i < linha.size(); i += 2)
            b.push_back(static_cast<unsigned>(std::stoul(linha.substr(i, 2), nullptr, 16)));
        unsigned soma = 0;
        for (unsigned v : b)
            soma += v;
        if ((soma & 0xff) != 0 || b[0] + 5 != b.size()) return std::nullopt;
        Registro reg{(b[1] << 8) | b[2], b[3], {}};
        for (std::size_t i = 4; i + 1 < b.size(); ++i)
            reg.dados.push_back(static_cast<unsigned char>(b[i]));
        r.push_back(std::move(reg));
    }
    return r;
}

struct Pasta {
    korvel::teste::PastaTemporaria tmp;
    korvel::modelos::TModeloControlador modelo;
    fs::path caminho;

    explicit Pasta(int n) : modelo(*korvel::modelos::modelo(n)) {
        auto rel = gera_pastas(modelo_dir, tmp.caminho());
        EXPECT_TRUE(rel.ok());
        caminho = resolve_pasta(tmp.caminho(), modelo.pasta_firmware);
    }

    void poe(const std::string& amostra, const std::string& nome) {
        fs::copy_file(amostras / amostra, caminho / nome, fs::copy_options::overwrite_existing);
    }

    // What the compile does: clean, then the model's build command.
    SaidaProcesso monta() {
        fs::remove(caminho / "PLC_download.hex");
        SaidaProcesso limpa = executa_e_espera({"make", "clean"}, caminho);
        EXPECT_EQ(limpa.codigo, 0) << limpa.saida;
        if (modelo.comando_montagem == korvel::modelos::ComandoMontagem::monta_sh)
            return executa_e_espera({(caminho / nome_script_monta).string()}, caminho);
        return executa_e_espera({"make"}, caminho);
    }
};

struct CasoMontagem {
    int modelo;
    const char* programa;
    const char* ihm; // nullptr: no "ihm.c"
};

std::ostream& operator<<(std::ostream& o, const CasoMontagem& c) {
    return o << "model " << c.modelo << " " << c.programa << (c.ihm ? std::string(" + ") + c.ihm : "");
}

class Montagem : public ::testing::TestWithParam<CasoMontagem> {};

// The image holds the firmware, then the configuration block, then the program as the last run of
// records before the end record, each where the model's memory map puts it: what the HEX reader
// relies on.
TEST_P(Montagem, ImageSitsWhereTheMemoryMapSays) {
    PRECISA_AVR();
    const CasoMontagem caso = GetParam();
    Pasta p(caso.modelo);
    p.poe(caso.programa, "PLC.c");
    if (caso.ihm) p.poe(caso.ihm, "ihm.c");
    SaidaProcesso s = p.monta();
    ASSERT_EQ(s.codigo, 0) << s.saida;
    ASSERT_TRUE(fs::exists(p.caminho / "PLC_download.hex")) << s.saida;

    auto regs = le_hex(le(p.caminho / "PLC_download.hex"));
    ASSERT_TRUE(regs) << "malformed HEX file";
    ASSERT_GE(regs->size(), 2u);
    ASSERT_EQ(regs->back().tipo, 1u) << "the file must end with the end record";
    for (std::size_t i = 0; i + 1 < regs->size(); ++i)
        ASSERT_EQ((*regs)[i].tipo, 0u) << "only data records before the end";

    const auto& mapa = p.modelo.mapa;
    const unsigned P = mapa.inicio_programa;
    // Program: the records from the first one at P to the end record, in 16-byte steps.
    std::size_t primeiro = 0;
    while (primeiro < regs->size() && (*regs)[primeiro].endereco != P)
        ++primeiro;
    ASSERT_LT(primeiro, regs->size() - 1) << "no record at the program start";
    unsigned esperado = P, bytes_programa = 0;
    for (std::size_t i = primeiro; i + 1 < regs->size(); ++i) {
        ASSERT_EQ((*regs)[i].endereco, esperado) << "program records broken at record " << i;
        bytes_programa += static_cast<unsigned>((*regs)[i].dados.size());
        esperado += 16;
    }
    EXPECT_GT(bytes_programa, 0u);
    EXPECT_LE(P + bytes_programa, mapa.limite_flash);

    // Nothing else at or above the program start, and the block where the map puts it. Where the
    // block lies above the program start the image has none: the program may run over its place.
    unsigned bytes_bloco = 0, proximo_bloco = mapa.inicio_bloco;
    for (std::size_t i = 0; i < primeiro; ++i) {
        const Registro& r = (*regs)[i];
        EXPECT_LT(r.endereco, P) << "a record before the program lies above its start";
        if (r.endereco == proximo_bloco) {
            bytes_bloco += static_cast<unsigned>(r.dados.size());
            proximo_bloco += 16;
        }
    }
    const bool bloco_abaixo = mapa.inicio_bloco < P;
    EXPECT_EQ(bytes_bloco, bloco_abaixo ? 512u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    CadaChip, Montagem,
    ::testing::Values(CasoMontagem{2, "PLC_simples.c", nullptr},   // atmega8, least room below the block
                      CasoMontagem{1, "PLC_completo.c", nullptr},  // atmega8
                      CasoMontagem{7, "PLC_completo.c", nullptr},  // atmega16
                      CasoMontagem{46, "PLC_completo.c", nullptr}, // atmega164p
                      CasoMontagem{25, "PLC_completo.c", "ihm_contdisp_proprio.c"},  // atmega32
                      CasoMontagem{53, "PLC_completo.c", "ihm_contdisp_firmware.c"}, // atmega32
                      CasoMontagem{47, "PLC_completo.c", nullptr},                   // atmega644p
                      CasoMontagem{26, "PLC_completo.c", "ihm_contdisp_proprio.c"}, // block above the program
                      CasoMontagem{71, "PLC_completo.c", nullptr},                  // atmega32u2, USB script
                      CasoMontagem{68, "PLC_completo.c", nullptr})); // atxmega128a4u, USB script

// A program of `linhas` math lines, like the generator writes them; each result feeds later lines,
// so the compiler cannot drop any.
std::string programa_grande(int linhas) {
    std::string t = "#include \"firmware.h\"\n#include <avr/eeprom.h>\nint multiplicador;\n"
                    "extern timerplc_init(void)\n{\n}\nextern programa(void)\n{\n";
    for (int i = 0; i < linhas; ++i)
        t += "M[" + std::to_string(1 + i % 40) + "]=M[" + std::to_string(1 + (i * 7) % 40) + "]*M[" +
             std::to_string(1 + (i * 13) % 40) + "]+" + std::to_string(i) + ";\n";
    return t + "}\n";
}

TEST(MontagemLimites, AProgramTooBigForFlashOrRamLeavesNoImage) {
    PRECISA_AVR();
    Pasta p(2); // atmega8, 3024 bytes of program memory
    {
        std::ofstream(p.caminho / "PLC.c") << programa_grande(40);
        ASSERT_EQ(p.monta().codigo, 0);
        ASSERT_TRUE(fs::exists(p.caminho / "PLC_download.hex"));
    }
    {
        std::ofstream(p.caminho / "PLC.c") << programa_grande(400);
        SaidaProcesso s = p.monta();
        EXPECT_NE(s.codigo, 0);
        EXPECT_FALSE(fs::exists(p.caminho / "PLC_download.hex"));
        EXPECT_NE(s.saida.find("does not fit in this model's program memory"), std::string::npos) << s.saida;
    }
    {
        // The program's own data on a 1 KB part: the linker alone would let this through.
        std::ofstream(p.caminho / "PLC.c") << "#include \"firmware.h\"\nchar grande[400];\n"
                                              "extern timerplc_init(void)\n{\n}\n"
                                              "extern programa(void)\n{\ngrande[I[1]]=1;\n}\n";
        SaidaProcesso s = p.monta();
        EXPECT_NE(s.codigo, 0);
        EXPECT_FALSE(fs::exists(p.caminho / "PLC_download.hex"));
        EXPECT_NE(s.saida.find("do not fit in this model's RAM"), std::string::npos) << s.saida;
    }
    {
        // The empty "PLC.c" the compile leaves after a program that did not fit.
        std::ofstream(p.caminho / "PLC.c", std::ios::trunc);
        EXPECT_NE(p.monta().codigo, 0);
        EXPECT_FALSE(fs::exists(p.caminho / "PLC_download.hex"));
    }
}

// The firmware copies the program's initial data into the window its entry table names, so data
// anywhere else would be read uninitialised: the link refuses it on every chip, whether the data
// section is moved (as avr-gcc's per-device options move ".data") or a section of its own is planted.
class DadosForaDaJanela : public ::testing::TestWithParam<int> {};

TEST_P(DadosForaDaJanela, AProgramWhoseDataLiesOutsideTheWindowLeavesNoImage) {
    PRECISA_AVR();
    struct Caso {
        const char* nome;
        const char* declaracao;
        std::vector<std::string> make;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"data section moved",
         "int valor = 7;",
         {"make", "CC=avr-gcc -Wl,--section-start=.programa_dados=0x800100"},
         "the program's data lies outside the RAM window"},
        {"planted section",
         "int valor __attribute__((section(\".dados_plantados\"))) = 7;",
         {"make"},
         "orphan section `.dados_plantados'"},
    };
    Pasta p(GetParam());
    for (const Caso& c : casos) {
        std::ofstream(p.caminho / "PLC.c") << "#include \"firmware.h\"\n"
                                           << c.declaracao
                                           << "\nextern timerplc_init(void)\n{\n}\n"
                                              "extern programa(void)\n{\nM[1]=valor;\n}\n";
        fs::remove(p.caminho / "PLC_download.hex");
        ASSERT_EQ(executa_e_espera({"make", "clean"}, p.caminho).codigo, 0);
        SaidaProcesso s = executa_e_espera(c.make, p.caminho);
        EXPECT_NE(s.codigo, 0) << c.nome;
        EXPECT_FALSE(fs::exists(p.caminho / "PLC_download.hex")) << c.nome;
        EXPECT_NE(s.saida.find(c.mensagem), std::string::npos) << c.nome << "\n" << s.saida;
    }
    // The same program with its data where it belongs builds.
    std::ofstream(p.caminho / "PLC.c") << "#include \"firmware.h\"\nint valor = 7;\n"
                                          "extern timerplc_init(void)\n{\n}\n"
                                          "extern programa(void)\n{\nM[1]=valor;\n}\n";
    EXPECT_EQ(p.monta().codigo, 0);
    EXPECT_TRUE(fs::exists(p.caminho / "PLC_download.hex"));
}

// An atmega164p and an atmega32u2 (whose per-device options place ".data" themselves), and an atmega8.
INSTANTIATE_TEST_SUITE_P(Chips, DadosForaDaJanela, ::testing::Values(46, 71, 1));

TEST(MontagemLimites, AnIndexPastATableShowsInTheBuildLog) {
    PRECISA_AVR();
    Pasta p(1);
    std::ofstream(p.caminho / "PLC.c") << "#include \"firmware.h\"\nextern timerplc_init(void)\n{\n}\n"
                                          "extern programa(void)\n{\nM[300]=I[1];\n}\n";
    SaidaProcesso s = p.monta();
    EXPECT_NE(s.saida.find("array subscript is above array bounds"), std::string::npos) << s.saida;
}

TEST(MontagemLimites, CleanKeepsTheProgramSources) {
    PRECISA_AVR();
    Pasta p(53);
    p.poe("PLC_simples.c", "PLC.c");
    p.poe("ihm_contdisp_firmware.c", "ihm.c");
    ASSERT_EQ(p.monta().codigo, 0);
    ASSERT_TRUE(fs::exists(p.caminho / "PLC_download.hex"));
    SaidaProcesso s = executa_e_espera({"make", "clean"}, p.caminho);
    ASSERT_EQ(s.codigo, 0) << s.saida;
    EXPECT_EQ(le(p.caminho / "PLC.c"), le(amostras / "PLC_simples.c"));
    EXPECT_EQ(le(p.caminho / "ihm.c"), le(amostras / "ihm_contdisp_firmware.c"));
    for (const char* gerado :
         {"PLC_download.hex", "PLC.o", "firmware.o", "firmware.elf", "programa.elf", "ihm.o"})
        EXPECT_FALSE(fs::exists(p.caminho / gerado)) << gerado;
    for (auto nome : arquivos_modelo)
        EXPECT_TRUE(fs::exists(p.caminho / nome)) << nome;
}

// What the compiler generates, not hand-written samples: every output kind, an empty program and a
// MENU, compiled for one model of each chip and built with the real toolchain.
namespace gerados {

using namespace korvel::compiler::teste;

LadderProgram todas_as_saidas() {
    LadderProgram p;
    linha(p, 1, {"I1", "-", "-", "-", "-", "-", "Q1"});
    linha(p, 2, {"/I2", "-", "-", "-", "-", "-", "S:Q2"});
    linha(p, 3, {"I3", "-", "-", "-", "-", "-", "R:Q2"});
    linha(p, 4, {"I4", "-", "-", "-", "-", "-", "T1|PT 30"});
    linha(p, 5, {"T1", "-", "-", "-", "-", "-", "C1|CP 3"});
    linha(p, 6, {"I5", "-", "-", "-", "-", "-", "CR1"});
    linha(p, 7, {"I6", "-", "-", "-", "-", "-", "L1|I7"});
    linha(p, 8, {"", "-", "-", "-", "-", "-", "Q3"});
    comp(p, 1, 8, "CA[1]", ">", "K1");
    linha(p, 9, {"I8", "-", "-", "-", "-", "-", ""});
    mov(p, 9, false, "K5", "M[1]");
    linha(p, 10, {"I1", "-", "-", "-", "-", "-", ""});
    mov(p, 10, true, "M[1]", "M[2]");
    linha(p, 11, {"-", "", "-", "-", "-", "-", ""});
    mat(p, 2, 11, "M[3]", "M[1]", "+", "K2");
    linha(p, 12, {"I2", "-", "-", "-", "-", "-", ""});
    mat(p, 7, 12, "M[4]", "M[3]", "*", "K3");
    linha(p, 13, {"I3", "-", "-", "-", "-", "-", "Q4"});
    linha(p, 14, {"I4", "", "", "", "", "", ""});
    liga(p, {{1, 13}});
    linha(p, 15, {"L1/1", "-", "-", "-", "-", "-", "Q5"});
    return p;
}

LadderProgram com_menu() {
    LadderProgram p;
    linha(p, 1, {"I1", "-", "-", "-", "-", "-", ""});
    menu(p, 1, "2", {"M1,Temp \"A\",2,1", "M2,Nível\\,1,0"});
    return p;
}

} // namespace gerados

struct CasoGerado {
    const char* mcu;
    const char* nome;
    korvel::editor::LadderProgram (*programa)();
};

std::ostream& operator<<(std::ostream& o, const CasoGerado& c) {
    return o << c.mcu << " " << c.nome;
}

class MontagemGerada : public ::testing::TestWithParam<CasoGerado> {};

TEST_P(MontagemGerada, CompiledProgramsBuildIntoAnImage) {
    PRECISA_AVR();
    const CasoGerado caso = GetParam();
    int n = 1;
    while (n <= 71 && korvel::modelos::modelo(n)->mcu != caso.mcu)
        ++n;
    ASSERT_LE(n, 71) << "no model runs on " << caso.mcu;
    const auto r = korvel::compiler::compila(caso.programa(), n);
    ASSERT_FALSE(r.erro) << r.erro->mensagem.texto;
    Pasta p(n);
    {
        std::ofstream f(p.caminho / "PLC.c", std::ios::binary);
        for (const auto& l : r.linhas_plc)
            f << l << "\r\n";
    }
    SaidaProcesso s = p.monta();
    EXPECT_EQ(s.codigo, 0) << s.saida;
    EXPECT_TRUE(fs::exists(p.caminho / "PLC_download.hex")) << s.saida;
}

korvel::editor::LadderProgram vazio() {
    return {};
}

std::vector<CasoGerado> casos_gerados() {
    std::vector<CasoGerado> v;
    for (const char* mcu :
         {"atmega8", "atmega16", "atmega164p", "atmega32", "atmega644p", "atmega32u2", "atxmega128a4u"}) {
        v.push_back({mcu, "empty", vazio});
        v.push_back({mcu, "every output kind", gerados::todas_as_saidas});
        v.push_back({mcu, "menu", gerados::com_menu});
    }
    return v;
}

INSTANTIATE_TEST_SUITE_P(CadaFamilia, MontagemGerada, ::testing::ValuesIn(casos_gerados()));

} // namespace
