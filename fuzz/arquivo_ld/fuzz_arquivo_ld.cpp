// The program file reader: any bytes become records, tables, row comments, a model and a rebuilt
// grid without a crash; the model stays a real one and the program saves to a whole file again.

#include "ide/editor/registro_ld.h"
#include "ide/simulation/porta_tabelas.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>

using namespace korvel::editor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One program and its tables for every input, cleared as an open clears them: making them anew
    // for each input cost a hundred times more than reading it. Only the rows the last input reached
    // can hold anything, so only they are cleared.
    static auto& programa = *new LadderProgram;
    static auto& simulacao = *new korvel::simulation::TabelasSimulacao;
    static korvel::simulation::PortaTabelas porta{simulacao};
    static auto& tabelas = *new TabelasPrograma;
    static auto& salvas = *new TabelasPrograma;
    static int linhas_anteriores = num_linhas;
    for (int r = 1; r <= linhas_anteriores; ++r) {
        for (int c = 1; c <= num_colunas; ++c)
            programa.celula(c, r) = Celula{};
        programa.rotulo_linha(r) = LadderProgram::rotulo_padrao(r);
    }
    for (int n = 1; n <= num_mensagens_menu; ++n)
        programa.mensagem_menu(n).clear();
    programa.tipo_controlador = 1;

    const auto registros = registros_de_bytes(std::span<const std::uint8_t>(data, size));
    Progresso progresso;
    decodifica_registros(registros, programa, tabelas, &progresso);
    monta_linhas(programa, porta, tabelas, 1, 0, &progresso);
    if (programa.tipo_controlador < 1 || programa.tipo_controlador > 71) std::abort();

    // The rows the input carried and the first one after them: every row beyond is as empty as that
    // one, so packing all 350 for every input would only repeat it.
    const int linhas = std::min(static_cast<int>(registros.size()) + 1, num_linhas);
    linhas_anteriores = linhas;
    monta_tabela_programa(programa, salvas, linhas);
    const auto salvo = bytes_registros(empacota_registros(salvas, linhas));
    if (salvo.size() != static_cast<std::size_t>(linhas) * tamanho_registro) std::abort();
    for (std::size_t r = 0; r < static_cast<std::size_t>(linhas); ++r)
        for (std::size_t b = 502; b < tamanho_registro; ++b)
            if (salvo[r * tamanho_registro + b] != 0) std::abort();
    return 0;
}
