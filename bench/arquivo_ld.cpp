// Opening a full program: 350 rows, every cell used, read from disk, decoded and rebuilt.

#include "ide/editor/arquivo_ld.h"
#include "ide/simulation/porta_tabelas.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <unistd.h>

using namespace korvel::editor;

namespace {

// Fills every row from 1 to num_linhas. Columns 1 to 6 alternate NA (odd column) and NF (even),
// reading I((r+c)%100+1), so only I1..I100 appear. Column 7 is a TON reading T(r%100+1) with
// preset "PT " and r*7, and every row gets a label. For example, row 5 column 2 is NF on I8, and
// row 5's output is T6 with "PT 35".
std::unique_ptr<LadderProgram> programa_cheio() {
    auto p = std::make_unique<LadderProgram>();
    p->tipo_controlador = 12;
    for (int r = 1; r <= num_linhas; ++r) {
        for (int c = 1; c <= 6; ++c) {
            auto& cel = p->celula(c, r);
            cel.tipo = c % 2 ? TTipoElemento::NA : TTipoElemento::NF;
            cel.operando = "I" + std::to_string((r + c) % 100 + 1);
            // Column 3 joins each row to the one below, except the last row, which has no row
            // below it.
            cel.ligacao_vertical = r < num_linhas && c == 3;
        }
        auto& saida = p->celula(7, r);
        saida.tipo = TTipoElemento::TON;
        saida.operando = "T" + std::to_string(r % 100 + 1);
        saida.parametros[param::preset] = "PT " + std::to_string(r * 7);
        p->rotulo_linha(r) = "Comentário da linha " + std::to_string(r);
    }
    return p;
}

void BM_AbreProgramaCheio(benchmark::State& state) {
    // The process id keeps concurrent runs out of each other's folder.
    const auto pasta = std::filesystem::temp_directory_path() / ("bench-ld-" + std::to_string(::getpid()));
    std::filesystem::create_directories(pasta);
    const auto arq = pasta / "cheio.LD";
    // A true result from the save counts as failure and skips the benchmark before its loop runs.
    if (salva_arquivo_ld(arq, *programa_cheio())) state.SkipWithError("não gravou");
    // These are built once, so each iteration opens into the same objects and only the read,
    // decode and rebuild are timed.
    auto programa = std::make_unique<LadderProgram>();
    auto sim = std::make_unique<korvel::simulation::TabelasSimulacao>();
    korvel::simulation::PortaTabelas porta{*sim};
    for (auto _ : state) {
        Progresso prog;
        auto r = abre_arquivo_ld(arq, *programa, porta, &prog);
        // Keeps the open call from being optimised away.
        benchmark::DoNotOptimize(r.aberto);
    }
    std::filesystem::remove_all(pasta);
}
BENCHMARK(BM_AbreProgramaCheio)->Unit(benchmark::kMillisecond);

// Grid → tables → records → bytes, what every save and row insert pays before the disk.
void BM_EmpacotaProgramaCheio(benchmark::State& state) {
    // Built once outside the loop, so only the packing into bytes is timed.
    const auto p = programa_cheio();
    for (auto _ : state)
        benchmark::DoNotOptimize(bytes_arquivo_ld(*p));
}
BENCHMARK(BM_EmpacotaProgramaCheio)->Unit(benchmark::kMillisecond);

} // namespace
