// Generated firmware against the PC simulation: random programs, compiled once by the real
// compiler core, run on both roads (the simulation's scan, and the AVR image built by the real
// toolchain and run on simavr) with the same input sequence. Every scan's outputs, relays,
// memories, timers, counters and L words must agree.
//
// KORVEL_DIFERENCIAL_PROGRAMAS sets the number of random programs per group (default 10, four
// groups), KORVEL_DIFERENCIAL_SEMENTE the first seed, for a longer run.

#include "firmware/pastas.h"
#include "ide/compiler/compilador.h"
#include "ide/simulation/varredura.h"
#include "tests/compiler/construtor.h"
#include "tests/diferencial/gerador.h"
#include "tests/support/ferramentas_avr.h"
#include "tests/support/pasta_temporaria.h"
#include "tools/simavr/controlador_avr.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

namespace fs = std::filesystem;
using namespace korvel;
using namespace korvel::teste;
using namespace korvel::compiler::teste;
using ferramentas::ControladorAvr;

namespace {

constexpr int varreduras_por_programa = 300;

// The first atmega32 model with no extra code of its own in "PLC.c" (the rate memory M8) and no
// menu folder.
int modelo_atmega32() {
    for (const auto& m : modelos::tabela_modelos())
        if (m.mcu == "atmega32" && !m.taxa_contador && !m.pasta_ihm) return m.numero;
    return 0;
}

long variavel_ambiente(const char* nome, long padrao) {
    const char* v = std::getenv(nome);
    return v && *v ? std::strtol(v, nullptr, 10) : padrao;
}

// One model folder, generated once per group, in which each program is built in turn.
class Bancada {
public:
    std::string erro;

    Bancada() {
        erro = falta_avr();
        if (!erro.empty()) return;
        modelo_ = modelo_atmega32();
        if (!modelo_ || !firmware::gera_pastas(KORVEL_FIRMWARE_MODELO, tmp_.caminho()).ok()) {
            erro = "no atmega32 model folder";
            return;
        }
        pasta_ = firmware::resolve_pasta(tmp_.caminho(), modelos::modelo(modelo_)->pasta_firmware);
    }
    int modelo() const { return modelo_; }

    // Builds `linhas` as "PLC.c" and loads the image; nullptr with the reason in `erro`.
    std::unique_ptr<ControladorAvr> monta(const std::vector<std::string>& linhas) {
        {
            std::ofstream out(pasta_ / "PLC.c", std::ios::binary);
            for (const auto& l : linhas)
                out << l << "\r\n";
        }
        for (const char* velho : {"PLC.o", "programa.elf", "PLC_download.hex"})
            fs::remove(pasta_ / velho);
        const auto make = executa_e_espera({"make", "VARREDURA=passo"}, pasta_);
        if (make.codigo != 0) {
            erro = "make failed:\n" + make.saida;
            return nullptr;
        }
        return ControladorAvr::abre(pasta_, "atmega32", erro);
    }

private:
    PastaTemporaria tmp_;
    int modelo_ = 0;
    fs::path pasta_;
};

// The PC simulation of one compiled program.
struct Simulacao {
    simulation::TabelasSimulacao t;
    simulation::MonitorMemorias monitor{t};
    editor::LiveView vista;
    simulation::Varredura s;

    Simulacao(const editor::LadderProgram& p, const compiler::ExpressoesRungs& e) : s(t, monitor, p, vista) {
        s.carrega(e);
        s.SpeedButton11Click();
    }
};

struct Leitura {
    std::string nome;
    long simulacao;
    long controlador;
};

// Every operand the random programs touch, on both roads.
std::vector<Leitura> le(Simulacao& sim, const ControladorAvr& plc) {
    std::vector<Leitura> v;
    auto bit = [&](const char* f, int n, bool s) {
        v.push_back({f + std::to_string(n), s ? 1 : 0, plc.byte(f, n)});
    };
    auto inteiro = [&](const char* f, int n, std::int32_t s) {
        v.push_back({std::string(f) + "[" + std::to_string(n) + "]", s, plc.inteiro(f, n)});
    };
    const auto& t = sim.t;
    for (int n = 1; n <= num_saidas; ++n)
        bit("Q", n, t.bits_q[n]);
    for (int n = 1; n <= num_reles; ++n)
        bit("R", n, t.bits_r[n]);
    for (int n = 1; n <= num_timers; ++n) {
        bit("T", n, t.bits_t[n]);
        inteiro("AT", n, t.acum_t[n]);
    }
    for (int n = 1; n <= num_contadores; ++n) {
        bit("C", n, t.bits_c[n]);
        bit("CR", n, t.bits_cr[n]);
        inteiro("CA", n, t.acum_c[n]);
    }
    for (int n = 1; n <= num_memorias; ++n)
        inteiro("M", n, t.mem_m[n]);
    for (int n = 1; n <= num_palavras; ++n) {
        const double l = sim.s.avaliador().variavel(simulation::Familia::L, n);
        v.push_back({"L[" + std::to_string(n) + "]", static_cast<long>(static_cast<std::uint32_t>(l)),
                     static_cast<long>(plc.palavra("L", n))});
    }
    return v;
}

std::string entradas_texto(unsigned e) {
    std::string s;
    for (int n = 1; n <= num_entradas; ++n)
        s += "I" + std::to_string(n) + "=" + ((e >> (n - 1)) & 1 ? "1 " : "0 ");
    return s;
}

// Runs `p` on both roads for `varreduras` scans with inputs drawn from `semente`. Empty when they
// agree on every scan, else a report: the program, the scan, its inputs, the first differing value.
std::string compara(Bancada& b, const editor::LadderProgram& p, std::uint64_t semente, int varreduras) {
    const auto c = compiler::compila(p, b.modelo());
    if (c.erro) return "compile refused:\n" + texto_programa(p) + c.erro->mensagem.texto;
    auto plc = b.monta(c.linhas_plc);
    if (!plc) return "image not built or not loaded: " + b.erro + "\n" + texto_programa(p);
    Simulacao sim(p, c.expressoes);

    // Inputs change now and then, so timers get to run out and counters see edges.
    std::mt19937_64 rng(semente);
    unsigned entradas = 0;
    for (int v = 1; v <= varreduras; ++v) {
        for (int n = 0; n < num_entradas; ++n)
            if (std::bernoulli_distribution(0.15)(rng)) entradas ^= 1u << n;
        for (int n = 1; n <= num_entradas; ++n) {
            const bool on = (entradas >> (n - 1)) & 1;
            sim.t.bits_i[n] = on;
            plc->escreve_byte("I", n, on ? 1 : 0);
        }
        const auto r = sim.s.tick();
        std::string erro;
        if (!plc->varredura(erro)) return "scan " + std::to_string(v) + " on the controller: " + erro;
        if (!r.mensagens.empty() || r.interrompida)
            return "the simulation stopped at scan " + std::to_string(v) + ": " +
                   (r.mensagens.empty() ? "" : r.mensagens.front().texto) + "\n" + texto_programa(p);
        for (const Leitura& l : le(sim, *plc)) {
            if (l.simulacao == l.controlador) continue;
            std::ostringstream o;
            o << "program (inputs from seed " << semente << "):\n"
              << texto_programa(p) << "scan " << v << ", inputs " << entradas_texto(entradas)
              << "\nfirst difference: " << l.nome << " simulation " << l.simulacao << ", controller "
              << l.controlador << "\n";
            return o.str();
        }
    }
    return {};
}

// Hand-made programs for the behaviours that matter most; random ones cover the rest.
struct Caso {
    const char* nome;
    void (*monta)(editor::LadderProgram&);
};

const Caso casos[] = {
    {"coil read by the rows below in the same scan",
     [](editor::LadderProgram& p) {
         linha(p, 1, {"I1", "-", "-", "-", "-", "-", "Q1"});
         linha(p, 2, {"Q1", "/I2", "-", "-", "-", "-", "R1"});
         linha(p, 3, {"R1", "-", "-", "-", "-", "-", "S:Q2"});
         linha(p, 4, {"/Q1", "I3", "-", "-", "-", "-", "R:Q2"});
         linha(p, 5, {"Q2", "-", "-", "-", "-", "-", "T1|PT 30"});
         linha(p, 6, {"T1", "-", "-", "-", "-", "-", "Q3"});
     }},
    {"seal-in and counter with reset",
     [](editor::LadderProgram& p) {
         linha(p, 1, {"I1", "/I2", "-", "-", "-", "-", "Q1"});
         linha(p, 2, {"Q1", "", "", "", "", "", ""});
         liga(p, {{1, 1}});
         linha(p, 3, {"I3", "-", "-", "-", "-", "-", "C1|CP 3"});
         linha(p, 4, {"C1", "I4", "-", "-", "-", "-", "CR1"});
         linha(p, 5, {"C1", "-", "-", "-", "-", "-", "Q2"});
     }},
    {"memory presets written before and after their blocks",
     [](editor::LadderProgram& p) {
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
     [](editor::LadderProgram& p) {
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
     [](editor::LadderProgram& p) {
         linha(p, 1, {"", "", "/R1", "-", "-", "-", "R1"});
         comp(p, 1, 1, "AT[1]", "=", "K0");
         comp(p, 2, 1, "M[1]", "<", "K5");
     }},
    {"shift block whose condition reads the word it shifts",
     [](editor::LadderProgram& p) {
         linha(p, 1, {"I1", "-", "-", "-", "-", "-", "L1|I2"});
         linha(p, 2, {"L1/2", "I3", "-", "-", "-", "-", "L1|I4"});
     }},
};

class Bancadas : public ::testing::Test {
protected:
    static void SetUpTestSuite() { bancada_ = new Bancada; }
    static void TearDownTestSuite() {
        delete bancada_;
        bancada_ = nullptr;
    }
    void SetUp() override {
        if (bancada_->erro.find("not installed") != std::string::npos) GTEST_SKIP() << bancada_->erro;
        ASSERT_TRUE(bancada_->erro.empty()) << bancada_->erro;
    }
    static Bancada* bancada_;
};
Bancada* Bancadas::bancada_ = nullptr;

TEST_F(Bancadas, HandMadeProgramsAgreeScanByScan) {
    for (const Caso& caso : casos) {
        editor::LadderProgram p;
        p.tipo_controlador = bancada_->modelo();
        caso.monta(p);
        const std::string falha = compara(*bancada_, p, 7, varreduras_por_programa);
        EXPECT_TRUE(falha.empty()) << caso.nome << "\n" << falha;
    }
}

class Aleatorios : public Bancadas, public ::testing::WithParamInterface<int> {};

TEST_P(Aleatorios, RandomProgramsAgreeScanByScan) {
    const long por_grupo = variavel_ambiente("KORVEL_DIFERENCIAL_PROGRAMAS", 10);
    const auto primeira = static_cast<std::uint64_t>(variavel_ambiente("KORVEL_DIFERENCIAL_SEMENTE", 1));
    for (long i = 0; i < por_grupo; ++i) {
        const std::uint64_t semente = primeira + static_cast<std::uint64_t>(GetParam() * por_grupo + i);
        editor::LadderProgram p;
        gera_programa(p, bancada_->modelo(), semente, 24);
        const std::string falha = compara(*bancada_, p, semente, varreduras_por_programa);
        ASSERT_TRUE(falha.empty()) << falha;
    }
}

// Four groups, so ctest can run them side by side.
INSTANTIATE_TEST_SUITE_P(Grupos, Aleatorios, ::testing::Values(0, 1, 2, 3));

} // namespace
