/*
 * Decides what saving the settings does: the topic in use is kept, a malformed one is refused, and
 * any other is relinked; an empty caption field keeps the caption.
 */
#include "simulators/tank_level/ajustes_dde.h"

namespace korvel::simuladores {

TrocaTopico troca_topico(std::string_view em_uso, std::string_view campo) {
    if (campo == em_uso) return {AcaoTopico::manter, std::string(em_uso)};
    const auto barra = campo.find('|');
    if (barra == std::string_view::npos || barra == 0 || barra + 1 == campo.size())
        return {AcaoTopico::recusar, {}};
    return {AcaoTopico::religar, std::string(campo)};
}

std::string nome_botao(std::string_view atual, std::string_view campo) {
    return std::string(campo.empty() ? atual : campo);
}

} // namespace korvel::simuladores
