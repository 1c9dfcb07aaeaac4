#pragma once
// The rules of the settings window "ajustes DDE": what saving a link topic does, and the captions
// the two push buttons take.

#include <string>
#include <string_view>

namespace korvel::simuladores {

enum class AcaoTopico {
    manter,  // the topic in use: nothing to relink
    religar, // try the new topic on every link; on failure the old links stay
    recusar, // not "service|topic": no server can offer it
};

struct TrocaTopico {
    AcaoTopico acao;
    std::string topico; // the topic to try (religar)
};

// Saving the "Linktopic" field while `em_uso` is linked.
TrocaTopico troca_topico(std::string_view em_uso, std::string_view campo);

// A push button's caption after "Troca nome Botões": an empty field keeps the caption it has.
std::string nome_botao(std::string_view atual, std::string_view campo);

} // namespace korvel::simuladores
