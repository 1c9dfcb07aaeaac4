#pragma once
// The differential bench: one model's firmware folder in which compiled programs are built as
// lock-step images and run on simavr beside the PC simulation, scan by scan, comparing every
// operand the random programs touch.

#include "ide/compiler/compilador.h"
#include "ide/editor/programa.h"
#include "ide/simulation/varredura.h"
#include "tests/support/pasta_temporaria.h"
#include "tools/simavr/controlador_avr.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvel::teste {

// A model for a setting entry: a model number ("27") or a chip ("atmega8"), which picks the chip's
// first model with no code of its own in "PLC.c" (the rate memory M8) and no menu folder. 0 when
// none fits.
int modelo_da_entrada(const std::string& entrada);

// One model folder, generated once, in which each program is built in turn.
class BancadaDiferencial {
public:
    explicit BancadaDiferencial(int modelo);
    // Empty when the folder is ready; else why not ("not installed" when the toolchain is missing).
    const std::string& erro() const { return erro_; }
    int modelo() const { return modelo_; }
    const std::string& mcu() const { return mcu_; }
    const std::filesystem::path& pasta() const { return pasta_; }

    // Bytes of the model's program memory: from its program start to its flash limit, or to the
    // chip's end where the limit lies past it.
    unsigned memoria_programa() const { return memoria_programa_; }

    // Builds `linhas` as "PLC.c" into a lock-step image; false with the reason in `erro`.
    bool constroi(const std::vector<std::string>& linhas, std::string& erro);
    // Whether a failed build's reason is the link's refusal of a program larger than the model's
    // program memory.
    static bool recusado_pelo_tamanho(const std::string& erro);
    // The bytes `linhas` take in the program area (code and initial data), built against the chip's
    // whole flash; nullopt, with the reason, when that build fails too.
    std::optional<unsigned> tamanho_programa(const std::vector<std::string>& linhas, std::string& erro);
    // Builds and loads it; nullptr with the reason in `erro`.
    std::unique_ptr<ferramentas::ControladorAvr> monta(const std::vector<std::string>& linhas,
                                                       std::string& erro);

private:
    bool executa_make(const std::vector<std::string>& linhas, const std::vector<std::string>& argumentos,
                      std::string& erro);

    PastaTemporaria tmp_;
    int modelo_ = 0;
    std::string mcu_;
    std::filesystem::path pasta_;
    std::string erro_;
    unsigned memoria_programa_ = 0;
    unsigned fim_flash_chip_ = 0;
};

// The PC simulation of one program compiled for model `modelo`, switched on.
struct SimulacaoPc {
    simulation::TabelasSimulacao t;
    simulation::MonitorMemorias monitor{t};
    editor::LiveView vista;
    simulation::Varredura s;

    SimulacaoPc(const editor::LadderProgram& p, const compiler::ExpressoesRungs& e, int modelo);
};

// Runs program `p`, compiled as `c` for model `modelo`, on `plc` and on the PC simulation for
// `varreduras` scans, with inputs drawn from `semente`. Empty when they agree on every scan, else a
// report: the program, the scan, its inputs and the first differing value.
std::string compara_varreduras(ferramentas::ControladorAvr& plc, const editor::LadderProgram& p,
                               const compiler::ResultadoCompilacao& c, int modelo, std::uint64_t semente,
                               int varreduras);

// Compiles `p` for the bench's model, builds it and compares.
std::string compara(BancadaDiferencial& b, const editor::LadderProgram& p, std::uint64_t semente,
                    int varreduras);

} // namespace korvel::teste
