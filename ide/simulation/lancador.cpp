/*
 * Finds a menu entry by its action name and builds that simulator's path under the start-up
 * directory.
 */
#include "ide/simulation/lancador.h"

namespace korvel::simulation {

std::optional<EntradaSimulador> entrada_da_acao(std::string_view acao) {
    for (const auto& e : entradas_simuladores)
        if (acao == e.acao) return e;
    return std::nullopt;
}

std::filesystem::path caminho_simulador(const std::filesystem::path& dir_inicial, const EntradaSimulador& e) {
    return dir_inicial / pasta_simuladores / e.programa;
}

} // namespace korvel::simulation
