/*
 * Builds one model's firmware folder and uses it to compile generated "PLC.c" files with make,
 * then runs each program on the AVR controller and on the PC simulation side by side, scan by
 * scan. The constructor prepares the folder once, or leaves in erro_ the reason it could not.
 * constroi, tamanho_programa and monta each rewrite "PLC.c" and rebuild in that same folder, so
 * calls on one bench must not overlap. compara compiles, builds and loads a program, then hands it
 * to compara_varreduras, which feeds both sides the same seeded inputs and stops at the first
 * operand that differs; every result is text, empty when both sides agree.
 */
#include "tests/diferencial/bancada.h"

#include "firmware/pastas.h"
#include "ide/modelos/limites.h"
#include "ide/modelos/modelos.h"
#include "tests/diferencial/gerador.h"
#include "tests/support/ferramentas_avr.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

namespace korvel::teste {

namespace fs = std::filesystem;
using ferramentas::ControladorAvr;

// A digits-only entry is a model number: only its first three digits are read (for example "1234"
// becomes 123), and the number is kept only if modelos::modelo finds it.
int modelo_da_entrada(const std::string& entrada) {
    if (!entrada.empty() &&
        std::all_of(entrada.begin(), entrada.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        const int n = std::stoi(entrada.substr(0, 3));
        return modelos::modelo(n) ? n : 0;
    }
    // Otherwise the entry is a chip name: the first table model with that mcu, no taxa_contador
    // and no pasta_ihm wins.
    for (const auto& m : modelos::tabela_modelos())
        if (m.mcu == entrada && !m.taxa_contador && !m.pasta_ihm) return m.numero;
    return 0;
}

BancadaDiferencial::BancadaDiferencial(int modelo) : modelo_(modelo) {
    // A non-empty reason here stops setup before the model is looked up, so erro_ keeps that
    // reason.
    erro_ = falta_avr();
    if (!erro_.empty()) return;
    const auto m = modelos::modelo(modelo);
    if (!m) {
        erro_ = "no model " + std::to_string(modelo);
        return;
    }
    mcu_ = std::string(m->mcu);
    const modelos::Chip* chip = modelos::chip(m->mcu);
    // Falls back to the model's own flash limit when the chip is not in the chip table.
    fim_flash_chip_ = chip ? chip->flash : m->mapa.limite_flash;
    // The lower of the two ends, minus the program start: a limit of 8192 with a chip end of 8192
    // and a start of 1024 gives 7168 bytes.
    memoria_programa_ = std::min(m->mapa.limite_flash, fim_flash_chip_) - m->mapa.inicio_programa;
    if (!firmware::gera_pastas(KORVEL_FIRMWARE_MODELO, tmp_.caminho()).ok()) {
        erro_ = "model folders not generated";
        return;
    }
    // pasta_ is set only here, so it stays empty whenever erro_ is set.
    pasta_ = firmware::resolve_pasta(tmp_.caminho(), m->pasta_firmware);
}

bool BancadaDiferencial::executa_make(const std::vector<std::string>& linhas,
                                      const std::vector<std::string>& argumentos, std::string& erro) {
    {
        // The inner block closes the stream, so the file is flushed before make reads it.
        std::ofstream out(pasta_ / "PLC.c", std::ios::binary);
        for (const auto& l : linhas)
            out << l << "\r\n";
    }
    // Old outputs are deleted first, so a failed build cannot leave an earlier program's image to
    // be loaded or measured.
    for (const char* velho : {"PLC.o", "programa.elf", "programa.bin", "PLC_download.hex"})
        fs::remove(pasta_ / velho);
    std::vector<std::string> argv{"make", "VARREDURA=passo"};
    argv.insert(argv.end(), argumentos.begin(), argumentos.end());
    // Extra arguments come after VARREDURA=passo, so make sees them after it.
    const auto make = executa_e_espera(argv, pasta_);
    if (make.codigo != 0) {
        erro = "make failed:\n" + make.saida;
        return false;
    }
    return true;
}

bool BancadaDiferencial::constroi(const std::vector<std::string>& linhas, std::string& erro) {
    return executa_make(linhas, {}, erro);
}

bool BancadaDiferencial::recusado_pelo_tamanho(const std::string& erro) {
    return erro.find("the program does not fit in this model's program memory") != std::string::npos;
}

std::optional<unsigned> BancadaDiferencial::tamanho_programa(const std::vector<std::string>& linhas,
                                                             std::string& erro) {
    char limite[16];
    // The chip's end in hex, for example 32768 becomes "0x8000"; 16 bytes hold "0x" plus eight hex
    // digits.
    std::snprintf(limite, sizeof limite, "0x%X", fim_flash_chip_);
    // Linking against the whole chip lets a program too big for the model's area still link so its
    // size can be read.
    if (!executa_make(linhas, {std::string("LIMITE_FLASH=") + limite}, erro)) return std::nullopt;
    // The program area's code and initial data, as one binary from the program start.
    return static_cast<unsigned>(fs::file_size(pasta_ / "programa.bin"));
}

std::unique_ptr<ControladorAvr> BancadaDiferencial::monta(const std::vector<std::string>& linhas,
                                                          std::string& erro) {
    if (!constroi(linhas, erro)) return nullptr;
    // Opens the image that constroi just left in pasta_, for this bench's chip.
    return ControladorAvr::abre(pasta_, mcu_, erro);
}

SimulacaoPc::SimulacaoPc(const editor::LadderProgram& p, const compiler::ExpressoesRungs& e, int modelo)
    : s(t, monitor, p, vista) {
    s.carrega(e, modelo);
    s.SpeedButton11Click();
}

namespace {

// One operand's printable name and its value on each side.
struct Leitura {
    std::string nome;
    long simulacao;
    long controlador;
};

// Every operand the random programs touch, on both roads.
std::vector<Leitura> le(SimulacaoPc& sim, const ControladorAvr& plc) {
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
    // The index memory lies past M1..M10, so it is read on its own.
    inteiro("M", memoria_indice, t.mem_m[memoria_indice]);
    for (int n = 1; n <= num_palavras; ++n) {
        const double l = sim.s.avaliador().variavel(simulation::Familia::L, n);
        v.push_back({"L[" + std::to_string(n) + "]", static_cast<long>(static_cast<std::uint32_t>(l)),
                     static_cast<long>(plc.palavra("L", n))});
    }
    return v;
}

// For example e = 5 gives "I1=1 I2=0 I3=1 I4=0 I5=0 I6=0 ".
std::string entradas_texto(unsigned e) {
    std::string s;
    for (int n = 1; n <= num_entradas; ++n)
        s += "I" + std::to_string(n) + "=" + ((e >> (n - 1)) & 1 ? "1 " : "0 ");
    return s;
}

} // namespace

std::string compara_varreduras(ControladorAvr& plc, const editor::LadderProgram& p,
                               const compiler::ResultadoCompilacao& c, int modelo, std::uint64_t semente,
                               int varreduras) {
    // Each call starts a fresh simulation.
    SimulacaoPc sim(p, c.expressoes, modelo);
    // Inputs change now and then, so timers get to run out and counters see edges.
    std::mt19937_64 rng(semente);
    unsigned entradas = 0;
    for (int v = 1; v <= varreduras; ++v) {
        for (int n = 0; n < num_entradas; ++n)
            if (std::bernoulli_distribution(0.15)(rng)) entradas ^= 1u << n;
        for (int n = 1; n <= num_entradas; ++n) {
            const bool on = (entradas >> (n - 1)) & 1;
            // Both sides get the same inputs before either one scans.
            sim.t.bits_i[n] = on;
            plc.escreve_byte("I", n, on ? 1 : 0);
        }
        // The simulation ticks first, but a controller failure is reported before any simulation
        // message.
        const auto r = sim.s.tick();
        std::string erro;
        if (!plc.varredura(erro)) return "scan " + std::to_string(v) + " on the controller: " + erro;
        if (!r.mensagens.empty() || r.interrompida)
            return "the simulation stopped at scan " + std::to_string(v) + ": " +
                   (r.mensagens.empty() ? "" : r.mensagens.front().texto) + "\n" + texto_programa(p);
        // The report names only the first mismatch, in le's order: Q, R, T/AT, C/CR/CA, M, the
        // index memory, then L.
        for (const Leitura& l : le(sim, plc)) {
            if (l.simulacao == l.controlador) continue;
            std::ostringstream o;
            o << "program (inputs from seed " << semente << "):\n"
              << texto_programa(p) << "scan " << v << ", inputs " << entradas_texto(entradas)
              << "\nfirst difference: " << l.nome << " simulation " << l.simulacao << ", controller "
              << l.controlador << "\n";
            return o.str();
        }
    }
    // Empty: every scan agreed.
    return {};
}

std::string compara(BancadaDiferencial& b, const editor::LadderProgram& p, std::uint64_t semente,
                    int varreduras) {
    const auto c = compiler::compila(p, b.modelo());
    // A compiler refusal is reported with the program text, and nothing is built.
    if (c.erro) return "compile refused:\n" + texto_programa(p) + c.erro->mensagem.texto;
    std::string erro;
    auto plc = b.monta(c.linhas_plc, erro);
    if (!plc) return "image not built or not loaded: " + erro + "\n" + texto_programa(p);
    return compara_varreduras(*plc, p, c, b.modelo(), semente, varreduras);
}

} // namespace korvel::teste
