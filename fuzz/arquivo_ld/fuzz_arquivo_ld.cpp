// The program file reader: any bytes become records, tables, row comments, a model and a rebuilt
// grid without a crash; the model stays a real one and the program saves to a whole file again.

#include "ide/editor/registro_ld.h"
#include "ide/simulation/porta_tabelas.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

using namespace korvel::editor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto registros = registros_de_bytes(std::span<const std::uint8_t>(data, size));
    auto programa = std::make_unique<LadderProgram>();
    auto simulacao = std::make_unique<korvel::simulation::TabelasSimulacao>();
    korvel::simulation::PortaTabelas porta{*simulacao};
    auto tabelas = std::make_unique<TabelasPrograma>();
    Progresso progresso;
    decodifica_registros(registros, *programa, *tabelas, &progresso);
    monta_linhas(*programa, porta, *tabelas, 1, 0, &progresso);
    if (programa->tipo_controlador < 1 || programa->tipo_controlador > 71) std::abort();

    const auto salvo = bytes_registros(empacota_registros(monta_tabela_programa(*programa)));
    if (salvo.size() != tamanho_arquivo_ld) std::abort();
    for (std::size_t r = 0; r < static_cast<std::size_t>(num_linhas); ++r)
        for (std::size_t b = 502; b < tamanho_registro; ++b)
            if (salvo[r * tamanho_registro + b] != 0) std::abort();
    return 0;
}
