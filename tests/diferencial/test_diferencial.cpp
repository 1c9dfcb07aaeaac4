// Generated firmware against the PC simulation: random programs, compiled once by the real
// compiler core, run on both roads (the simulation's scan, and the AVR image built by the real
// toolchain and run on simavr) with the same input sequence. Every scan's outputs, relays,
// memories, timers, counters and L words must agree.
//
// The chips: KORVEL_DIFERENCIAL_CHIPS, entries "chip[:groups]" or "model[:groups]" separated by
// commas (default set at build time, e.g. "atmega32:4,atmega8:1"); each chip's groups are tests of
// their own, so ctest runs them side by side. KORVEL_DIFERENCIAL_PROGRAMAS sets the number of random
// programs per group (default 10), KORVEL_DIFERENCIAL_SEMENTE the first seed, for a longer run.

#include "ide/compiler/compilador.h"
#include "ide/modelos/limites.h"
#include "tests/compiler/construtor.h"
#include "tests/diferencial/bancada.h"
#include "tests/diferencial/gerador.h"
#include "tests/simulation/casos_set_reset.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

using namespace korvel;
using namespace korvel::teste;
using namespace korvel::compiler::teste;
using korvel::ferramentas::ControladorAvr;

namespace {

constexpr int varreduras_por_programa = 300;

long variavel_ambiente(const char* nome, long padrao) {
    const char* v = std::getenv(nome);
    return v && *v ? std::strtol(v, nullptr, 10) : padrao;
}

// One chip (or model) of the setting and how many random groups it runs.
struct Chip {
    std::string entrada;
    int grupos = 1;
};

std::vector<Chip> chips_do_ajuste() {
    const char* v = std::getenv("KORVEL_DIFERENCIAL_CHIPS");
    std::istringstream in(v && *v ? v : KORVEL_DIFERENCIAL_CHIPS);
    std::vector<Chip> chips;
    for (std::string item; std::getline(in, item, ',');) {
        if (item.empty()) continue;
        Chip c;
        const auto dois_pontos = item.find(':');
        c.entrada = item.substr(0, dois_pontos);
        if (dois_pontos != std::string::npos)
            c.grupos = std::max(1, std::atoi(item.c_str() + dois_pontos + 1));
        chips.push_back(c);
    }
    return chips;
}

struct Grupo {
    std::string entrada;
    int grupo;
    int sementes; // groups of seeds before this one, so no two groups draw the same programs
};

std::vector<Grupo> grupos_do_ajuste() {
    std::vector<Grupo> v;
    for (const Chip& c : chips_do_ajuste())
        for (int g = 0; g < c.grupos; ++g)
            v.push_back({c.entrada, g, static_cast<int>(v.size())});
    return v;
}

std::vector<std::string> entradas_do_ajuste() {
    std::vector<std::string> v;
    for (const Chip& c : chips_do_ajuste())
        v.push_back(c.entrada);
    return v;
}

std::string nome_teste(std::string s) {
    for (char& ch : s)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return s;
}

std::string nome_chip(const ::testing::TestParamInfo<std::string>& i) {
    return nome_teste(i.param);
}
std::string nome_grupo(const ::testing::TestParamInfo<Grupo>& i) {
    return nome_teste(i.param.entrada) + "_" + std::to_string(i.param.grupo);
}

// One bench per chip, made when a test first needs it.
BancadaDiferencial& bancada(const std::string& entrada) {
    static std::map<std::string, std::unique_ptr<BancadaDiferencial>> bancadas;
    auto& b = bancadas[entrada];
    if (!b) b = std::make_unique<BancadaDiferencial>(modelo_da_entrada(entrada));
    return *b;
}

// Skips without the toolchain, fails on any other reason the bench is not ready.
#define PREPARA_BANCADA(b)                                                                                   \
    do {                                                                                                     \
        if ((b).erro().find("not installed") != std::string::npos) GTEST_SKIP() << (b).erro();               \
        ASSERT_NE((b).modelo(), 0) << "no model for this entry of KORVEL_DIFERENCIAL_CHIPS";                 \
        ASSERT_TRUE((b).erro().empty()) << (b).erro();                                                       \
    } while (0)

// Hand-made programs for the behaviours that matter most; random ones cover the rest.
struct Caso {
    const char* nome;
    void (*monta)(editor::LadderProgram&, const modelos::LimitesOperandos&);
};

const Caso casos[] = {
    {"coil read by the rows below in the same scan",
     [](editor::LadderProgram& p, const modelos::LimitesOperandos&) {
         linha(p, 1, {"I1", "-", "-", "-", "-", "-", "Q1"});
         linha(p, 2, {"Q1", "/I2", "-", "-", "-", "-", "R1"});
         linha(p, 3, {"R1", "-", "-", "-", "-", "-", "S:Q2"});
         linha(p, 4, {"/Q1", "I3", "-", "-", "-", "-", "R:Q2"});
         linha(p, 5, {"Q2", "-", "-", "-", "-", "-", "T1|PT 30"});
         linha(p, 6, {"T1", "-", "-", "-", "-", "-", "Q3"});
     }},
    {"seal-in and counter with reset",
     [](editor::LadderProgram& p, const modelos::LimitesOperandos&) {
         linha(p, 1, {"I1", "/I2", "-", "-", "-", "-", "Q1"});
         linha(p, 2, {"Q1", "", "", "", "", "", ""});
         liga(p, {{1, 1}});
         linha(p, 3, {"I3", "-", "-", "-", "-", "-", "C1|CP 3"});
         linha(p, 4, {"C1", "I4", "-", "-", "-", "-", "CR1"});
         linha(p, 5, {"C1", "-", "-", "-", "-", "-", "Q2"});
     }},
    {"memory presets written before and after their blocks",
     [](editor::LadderProgram& p, const modelos::LimitesOperandos&) {
         linha(p, 1, {"-", "-", "-", "-", "-", "-", ""});
         mov(p, 1, false, "K18", "M[1]");
         linha(p, 2, {"I1", "-", "-", "-", "-", "-", "T1|PTM[1]"});
         linha(p, 3, {"I2", "-", "-", "-", "-", "-", "T2|PTM[2]"});
         linha(p, 4, {"I3", "-", "-", "-", "-", "-", "C1|CPM[2]"});
         linha(p, 5, {"I5", "-", "-", "-", "-", "-", ""});
         mov(p, 5, false, "K30", "M[2]");
         linha(p, 6, {"/I5", "-", "-", "-", "-", "-", ""});
         mov(p, 6, false, "K2", "M[2]");
     }},
    {"shift register, L bits, compare and math",
     [](editor::LadderProgram& p, const modelos::LimitesOperandos&) {
         linha(p, 1, {"I1", "-", "-", "-", "-", "-", "L1|I2"});
         linha(p, 2, {"L1/1", "L1/3", "-", "-", "-", "-", "Q1"});
         linha(p, 3, {"", "-", "-", "-", "-", "-", ""});
         mat(p, 1, 3, "M[9]", "M[9]", "+", "K1");
         linha(p, 4, {"", "-", "-", "-", "-", "-", "Q2"});
         comp(p, 1, 4, "M[9]", ">", "K40");
         linha(p, 5, {"I3", "-", "-", "-", "-", "-", ""});
         mat(p, 7, 5, "M[5]", "M[9]", "/", "K7");
         linha(p, 6, {"I4", "-", "-", "-", "-", "-", ""});
         mov(p, 6, false, "M[5]", "L[3]");
     }},
    {"two compares in a row whose condition reads its own coil",
     [](editor::LadderProgram& p, const modelos::LimitesOperandos&) {
         linha(p, 1, {"", "", "/R1", "-", "-", "-", "R1"});
         comp(p, 1, 1, "AT[1]", "=", "K0");
         comp(p, 2, 1, "M[1]", "<", "K5");
     }},
    {"indirect moves at the edges of the model's tables, negative L words back into memories",
     [](editor::LadderProgram& p, const modelos::LimitesOperandos& t) {
         auto k = [](int v) { return "K" + std::to_string(v); };
         auto m = [](int v) { return "M[" + std::to_string(v) + "]"; };
         // M26 is the last memory (I1: one past it), M27 the last relay (I2: one past it).
         linha(p, 1, {"-", "-", "-", "-", "-", "-", ""});
         mov(p, 1, false, k(t.M), m(26));
         linha(p, 2, {"I1", "-", "-", "-", "-", "-", ""});
         mov(p, 2, false, k(t.M + 1), m(26));
         linha(p, 3, {"-", "-", "-", "-", "-", "-", ""});
         mov(p, 3, false, k(t.R), m(27));
         linha(p, 4, {"I2", "-", "-", "-", "-", "-", ""});
         mov(p, 4, false, k(t.R + 1), m(27));
         linha(p, 5, {"-", "-", "-", "-", "-", "-", ""});
         mov(p, 5, false, "K55", m(t.M));
         linha(p, 6, {"I3", "-", "-", "-", "-", "-", "R" + std::to_string(t.R)});
         // Each target is set first, so a move that moves nothing shows.
         linha(p, 7, {"-", "-", "-", "-", "-", "-", ""});
         mov(p, 7, false, "K3", "M[5]");
         linha(p, 8, {"-", "-", "-", "-", "-", "-", ""});
         mov(p, 8, true, m(26), "M[5]");
         linha(p, 9, {"I4", "-", "-", "-", "-", "-", "R2"});
         linha(p, 10, {"-", "-", "-", "-", "-", "-", ""});
         mov(p, 10, true, m(27), "R[2]");
         // A negative index and index 0 move nothing.
         linha(p, 11, {"", "-", "-", "-", "-", "-", ""});
         mat(p, 1, 11, "M[28]", "K0", "-", "K5");
         linha(p, 12, {"-", "-", "-", "-", "-", "-", ""});
         mov(p, 12, false, "K4", "M[6]");
         linha(p, 13, {"I5", "-", "-", "-", "-", "-", ""});
         mov(p, 13, true, "M[28]", "M[6]");
         linha(p, 14, {"/I5", "-", "-", "-", "-", "-", ""});
         mov(p, 14, true, "M[29]", "M[6]");
         // 5 - 45 through an L word, then back: -40 and -39.
         linha(p, 15, {"-", "-", "-", "-", "-", "-", ""});
         mov(p, 15, false, "K5", "M[3]");
         linha(p, 16, {"", "", "-", "-", "-", "-", ""});
         mat(p, 1, 16, "L[2]", "M[3]", "-", "K45");
         mat(p, 2, 16, "M[8]", "L[2]", "+", "K1");
         linha(p, 17, {"I6", "-", "-", "-", "-", "-", ""});
         mat(p, 7, 17, "M[7]", "L[2]", "*", "K3");
     }},
    {"shift blocks whose input is a whole L word: its bit 0",
     [](editor::LadderProgram& p, const modelos::LimitesOperandos&) {
         linha(p, 1, {"I5", "-", "-", "-", "-", "-", ""});
         mov(p, 1, false, "K2", "L[3]");
         linha(p, 2, {"/I5", "-", "-", "-", "-", "-", ""});
         mov(p, 2, false, "K3", "L[3]");
         linha(p, 3, {"I1", "-", "-", "-", "-", "-", "L1|L3"});
         linha(p, 4, {"I2", "-", "-", "-", "-", "-", "L2|L1"});
     }},
    {"shift block whose condition reads the word it shifts",
     [](editor::LadderProgram& p, const modelos::LimitesOperandos&) {
         linha(p, 1, {"I1", "-", "-", "-", "-", "-", "L1|I2"});
         linha(p, 2, {"L1/2", "I3", "-", "-", "-", "-", "L1|I4"});
     }},
};

class Bancadas : public ::testing::TestWithParam<std::string> {};

TEST_P(Bancadas, HandMadeProgramsAgreeScanByScan) {
    BancadaDiferencial& b = bancada(GetParam());
    PREPARA_BANCADA(b);
    const auto limites = *modelos::limites_operandos(b.modelo());
    for (const Caso& caso : casos) {
        editor::LadderProgram p;
        p.tipo_controlador = b.modelo();
        caso.monta(p, limites);
        const std::string falha = compara(b, p, 7, varreduras_por_programa);
        EXPECT_TRUE(falha.empty()) << caso.nome << "\n" << falha;
    }
}

// The set and reset table's values are the chip's: the board reads every input before each scan.
TEST_P(Bancadas, SetAndResetTableIsWhatTheChipReads) {
    using namespace korvel::simulation::teste;
    BancadaDiferencial& b = bancada(GetParam());
    PREPARA_BANCADA(b);
    for (const CasoSR& caso : casos_set_reset()) {
        SCOPED_TRACE(caso.nome);
        editor::LadderProgram p;
        p.tipo_controlador = b.modelo();
        caso.monta(p);
        const auto c = compiler::compila(p, b.modelo());
        ASSERT_FALSE(c.erro) << c.erro->mensagem.texto;
        std::string erro;
        auto plc = b.monta(c.linhas_plc, erro);
        ASSERT_TRUE(plc) << erro;
        int v = 0;
        for (const VarreduraSR& varredura : caso.varreduras) {
            SCOPED_TRACE("scan " + std::to_string(++v) + ", inputs \"" + varredura.entradas + "\"");
            for (int n = 1; n <= entradas_sr; ++n)
                plc->escreve_byte("I", n, entrada_ligada(varredura.entradas, n) ? 1 : 0);
            ASSERT_TRUE(plc->varredura(erro)) << erro;
            for (const LeituraSR& l : le_esperado(varredura.esperado)) {
                const std::int64_t lido = l.tabela == "L" ? plc->palavra(l.tabela, l.numero)
                                          : l.tabela == "AT" || l.tabela == "CA"
                                              ? plc->inteiro(l.tabela, l.numero)
                                              : plc->byte(l.tabela, l.numero);
                EXPECT_EQ(lido, l.valor) << l.tabela << l.numero;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Chips, Bancadas, ::testing::ValuesIn(entradas_do_ajuste()), nome_chip);

class Aleatorios : public ::testing::TestWithParam<Grupo> {};

// Draws of a group refused for their size that are replaced by a fresh draw; a later one leaves its
// place empty.
constexpr int substituicoes_por_grupo = 3;

// The k-th replacement of seed `s`: far from every seed a group draws first.
std::uint64_t semente_substituta(std::uint64_t s, int k) {
    return s + (static_cast<std::uint64_t>(k) << 40);
}

// Each draw is sized to the model's program memory. A draw the link still refuses for its size is
// replaced, when the size it measures against the chip's whole flash explains the refusal; any
// other refusal fails.
TEST_P(Aleatorios, RandomProgramsAgreeScanByScan) {
    BancadaDiferencial& b = bancada(GetParam().entrada);
    PREPARA_BANCADA(b);
    const long por_grupo = variavel_ambiente("KORVEL_DIFERENCIAL_PROGRAMAS", 10);
    const auto primeira = static_cast<std::uint64_t>(variavel_ambiente("KORVEL_DIFERENCIAL_SEMENTE", 1));
    const int rungs = rungs_que_cabem(b.memoria_programa());
    const std::string nome_modelo = "model " + std::to_string(b.modelo()) + " (" + b.mcu() + ", " +
                                    std::to_string(b.memoria_programa()) + " bytes of program memory)";
    int sorteios = 0, recusados = 0;
    for (long i = 0; i < por_grupo; ++i) {
        const std::uint64_t semente =
            primeira + static_cast<std::uint64_t>(GetParam().sementes * por_grupo + i);
        for (int k = 0;; ++k) {
            const std::uint64_t s = k == 0 ? semente : semente_substituta(semente, k);
            ++sorteios;
            editor::LadderProgram p;
            gera_programa(p, b.modelo(), s, rungs);
            const auto c = compiler::compila(p, b.modelo());
            ASSERT_FALSE(c.erro) << "compile refused:\n" << texto_programa(p) << c.erro->mensagem.texto;
            std::string erro;
            if (b.constroi(c.linhas_plc, erro)) {
                auto plc = ControladorAvr::abre(b.pasta(), b.mcu(), erro);
                ASSERT_TRUE(plc) << erro;
                const std::string falha =
                    compara_varreduras(*plc, p, c, b.modelo(), s, varreduras_por_programa);
                ASSERT_TRUE(falha.empty()) << nome_modelo << "\n" << falha;
                break;
            }
            ASSERT_TRUE(BancadaDiferencial::recusado_pelo_tamanho(erro))
                << nome_modelo << ", seed " << s << ":\n"
                << texto_programa(p) << erro;
            std::string erro_medida;
            const auto tamanho = b.tamanho_programa(c.linhas_plc, erro_medida);
            // A program past even the chip's end is refused again, for its size.
            ASSERT_TRUE(tamanho ? *tamanho > b.memoria_programa()
                                : BancadaDiferencial::recusado_pelo_tamanho(erro_medida))
                << nome_modelo << ", seed " << s << ": refused for its size, but it takes "
                << (tamanho ? std::to_string(*tamanho) + " bytes" : "no size (" + erro_medida + ")") << "\n"
                << texto_programa(p);
            ++recusados;
            if (recusados > substituicoes_por_grupo) break; // this one is not replaced
        }
    }
    const int substituidos = std::min(recusados, substituicoes_por_grupo);
    std::printf("%s: %d of %d draws (%d rungs each) refused for their size, %d replaced\n",
                nome_modelo.c_str(), recusados, sorteios, rungs, substituidos);
    RecordProperty("draws_refused_for_size", recusados);
    EXPECT_LE(2 * recusados, sorteios)
        << nome_modelo << ": more than half the draws refused for their size, with " << rungs
        << " rungs a draw";
}

INSTANTIATE_TEST_SUITE_P(Grupos, Aleatorios, ::testing::ValuesIn(grupos_do_ajuste()), nome_grupo);

} // namespace
