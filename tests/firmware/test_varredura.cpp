// The built firmware run on a simulated chip (simavr): its timers and counters step scan by scan
// exactly as the PC simulation's do, so both agree on the same input sequence.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "firmware/pastas.h"
#include "ide/compiler/modelos.h"
#include "tests/support/pasta_temporaria.h"

extern "C" {
#include <sim_avr.h>
#include <sim_elf.h>
}

namespace fs = std::filesystem;

// simavr's ELF reader and its chip objects offer no way to free what they allocate.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libsimavr\n";
}

namespace {

std::string executa(const std::vector<std::string>& argv, const fs::path& pasta, int& codigo) {
    int canal[2];
    if (pipe(canal) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        dup2(canal[1], 1);
        dup2(canal[1], 2);
        close(canal[0]);
        close(canal[1]);
        if (chdir(pasta.c_str()) != 0) _exit(126);
        std::vector<char*> args;
        for (const auto& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    close(canal[1]);
    std::string s;
    char b[4096];
    ssize_t n;
    while ((n = read(canal[0], b, sizeof b)) > 0)
        s.append(b, static_cast<std::size_t>(n));
    close(canal[0]);
    int estado = 0;
    waitpid(pid, &estado, 0);
    codigo = WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
    return s;
}

bool tem_programa(const char* nome) {
    const char* path = std::getenv("PATH");
    std::istringstream partes(path ? path : "");
    std::string d;
    while (std::getline(partes, d, ':'))
        if (!d.empty() && access((fs::path(d) / nome).c_str(), X_OK) == 0) return true;
    return false;
}

// Timer T1 (preset 30) on I3, counter C2 (preset 2) on I4 with its reset on I5.
constexpr const char* programa_teste = "#include \"firmware.h\"\r\n"
                                       "#include <avr/eeprom.h>\r\n"
                                       "int multiplicador;\r\n"
                                       "extern timerplc_init(void)\r\n{\r\nPT[1]=30;\r\nCP[2]=2;\r\n}\r\n"
                                       "extern programa(void)\r\n{\r\nIT[1]=I[3];\r\nINC[2]=I[4];\r\n"
                                       "CR[2]=I[5];\r\n}\r\n";

class Controlador {
public:
    bool pronto = false;
    std::string erro;

    explicit Controlador(int modelo) {
        if (!tem_programa("avr-gcc") || !tem_programa("make") || !tem_programa("avr-nm")) {
            erro = "avr-gcc, avr-nm or make not installed";
            return;
        }
        auto m = *korvel::compiler::modelo(modelo);
        if (!korvel::firmware::gera_pastas(KORVEL_FIRMWARE_MODELO, tmp_.caminho()).ok()) {
            erro = "generation failed";
            return;
        }
        const fs::path pasta = korvel::firmware::resolve_pasta(tmp_.caminho(), m.pasta_firmware);
        std::ofstream(pasta / "PLC.c", std::ios::binary) << programa_teste;
        int codigo = 0;
        std::string saida = executa({"make"}, pasta, codigo);
        if (codigo != 0) {
            erro = saida;
            return;
        }
        std::istringstream nm(executa({"avr-nm", "PLC_firmware.elf"}, pasta, codigo));
        std::string linha;
        while (std::getline(nm, linha)) {
            std::istringstream l(linha);
            std::string endereco, tipo, nome;
            if (l >> endereco >> tipo >> nome &&
                endereco.find_first_not_of("0123456789abcdef") == std::string::npos)
                simbolos_[nome] = static_cast<std::uint32_t>(std::stoul(endereco, nullptr, 16));
        }
        avr_ = avr_make_mcu_by_name(std::string(m.mcu).c_str());
        elf_firmware_t f{};
        if (!avr_ || elf_read_firmware((pasta / "PLC_firmware.elf").c_str(), &f) != 0) {
            erro = "simavr cannot load the image";
            return;
        }
        avr_init(avr_);
        avr_->frequency = 8000000;
        avr_load_firmware(avr_, &f);
        // simavr's ELF reader loads only the sections it knows by name (.text, .data, ...), not the
        // program's .plc: the flash gets the HEX image, which is what a controller receives anyway.
        if (!carrega_hex(pasta / "PLC_download.hex")) {
            erro = "PLC_download.hex unreadable";
            return;
        }
        if (!simbolos_.count("fim_de_varredura") || !simbolos_.count("timerplc_init")) {
            erro = "symbols missing";
            return;
        }
        // Up to the program's start-up, past the start-up code that clears the tables.
        corre_ate(simbolos_.at("timerplc_init"));
        pronto = avr_->pc == simbolos_.at("timerplc_init");
    }
    ~Controlador() {
        if (avr_) avr_terminate(avr_);
    }

    // Runs until the end of the next scan.
    void varredura() {
        const avr_flashaddr_t fim = simbolos_.at("fim_de_varredura");
        corre_ate(fim);
        ASSERT_EQ(avr_->pc, fim) << "the firmware stopped, state " << avr_->state << " after " << avr_->cycle
                                 << " cycles";
        avr_run(avr_); // off the hook, so the next scan can reach it again
    }

    std::uint8_t& byte(const std::string& tabela, int n) {
        return avr_->data[(simbolos_.at(tabela) & 0xffff) + static_cast<unsigned>(n)];
    }
    int inteiro(const std::string& tabela, int n) {
        const unsigned a = (simbolos_.at(tabela) & 0xffff) + 2u * static_cast<unsigned>(n);
        return static_cast<std::int16_t>(avr_->data[a] | (avr_->data[a + 1] << 8));
    }

private:
    void corre_ate(avr_flashaddr_t alvo) {
        do {
            avr_run(avr_);
        } while (avr_->pc != alvo && avr_->state != cpu_Crashed && avr_->state != cpu_Done);
    }

    bool carrega_hex(const fs::path& arquivo) {
        std::ifstream in(arquivo);
        std::string linha;
        bool algum = false;
        while (std::getline(in, linha)) {
            if (linha.size() < 11 || linha[0] != ':') return false;
            auto byte_em = [&](std::size_t i) {
                return static_cast<unsigned>(std::stoul(linha.substr(1 + 2 * i, 2), nullptr, 16));
            };
            const unsigned n = byte_em(0), endereco = (byte_em(1) << 8) | byte_em(2);
            if (byte_em(3) != 0) continue;
            if (endereco + n > avr_->flashend + 1 || linha.size() < 11 + 2 * n) return false;
            for (unsigned i = 0; i < n; ++i)
                avr_->flash[endereco + i] = static_cast<std::uint8_t>(byte_em(4 + i));
            algum = true;
        }
        return algum;
    }

    korvel::teste::PastaTemporaria tmp_;
    std::map<std::string, std::uint32_t> simbolos_;
    avr_t* avr_ = nullptr;
};

class Varredura : public ::testing::TestWithParam<int> {};

TEST_P(Varredura, TimersAndCountersStepAsInThePcSimulation) {
    Controlador plc(GetParam());
    if (!plc.pronto && plc.erro.find("not installed") != std::string::npos)
        GTEST_SKIP() << plc.erro << ": firmware not run";
    ASSERT_TRUE(plc.pronto) << plc.erro;

    // A TON with preset 30 reads 6, 12, 18, 24, 30 and is done on the fifth enabled scan; disabled,
    // it reads 0 and the done bit clears at once.
    plc.byte("I", 3) = 1;
    const int esperado_at[] = {6, 12, 18, 24, 30, 30};
    for (int i = 0; i < 6; ++i) {
        plc.varredura();
        EXPECT_EQ(plc.inteiro("AT", 1), esperado_at[i]) << "scan " << i + 1;
        EXPECT_EQ(plc.byte("T", 1), i >= 4 ? 1 : 0) << "scan " << i + 1;
    }
    plc.byte("I", 3) = 0;
    plc.varredura();
    EXPECT_EQ(plc.inteiro("AT", 1), 0);
    EXPECT_EQ(plc.byte("T", 1), 0);

    // A CNT with preset 2 pulsed three times counts 1, 2 and stays at 2; its done bit follows the
    // count one scan later.
    struct Passo {
        int entrada, ca, c;
    };
    const Passo pulsos[] = {{1, 1, 0}, {0, 1, 0}, {1, 2, 0}, {0, 2, 1}, {1, 2, 1}, {0, 2, 1}};
    for (const Passo& p : pulsos) {
        plc.byte("I", 4) = static_cast<std::uint8_t>(p.entrada);
        plc.varredura();
        EXPECT_EQ(plc.inteiro("CA", 2), p.ca);
        EXPECT_EQ(plc.byte("C", 2), p.c);
    }
    // An input that rose while the counter held its preset is counted once after the reset,
    // without a new edge.
    plc.byte("I", 4) = 1;
    plc.varredura();
    EXPECT_EQ(plc.inteiro("CA", 2), 2);
    plc.byte("I", 5) = 1;
    plc.varredura(); // reset, done bit from 0, then the held input counts
    EXPECT_EQ(plc.inteiro("CA", 2), 1);
    EXPECT_EQ(plc.byte("C", 2), 0);
    plc.byte("I", 5) = 0;
    plc.varredura();
    EXPECT_EQ(plc.inteiro("CA", 2), 1);

    // A counter number no CNT uses stays off, as in the simulation.
    EXPECT_EQ(plc.byte("C", 3), 0);
}

// The chips simavr runs: atmega8, 16, 164p, 32, 644p.
INSTANTIATE_TEST_SUITE_P(Chips, Varredura, ::testing::Values(1, 7, 46, 25, 47));

} // namespace
