#pragma once
// What a rule reports to the user. The core returns these; the Qt room shows them through Dialogs.

#include <string>

namespace korvel {

enum class Icone { nenhum, pergunta, erro, informacao };

enum class TipoCaixa {
    aviso,    // notice: text, OK, no icon, titled with the application title
    titulada, // message box with its own title, OK, no icon
    pergunta, // Yes / No
};

struct Mensagem {
    std::string texto;
    std::string titulo; // empty for a notice: the application title is used
    TipoCaixa caixa = TipoCaixa::titulada;
    Icone icone = Icone::nenhum;
    bool operator==(const Mensagem&) const = default;
};

inline constexpr const char* titulo_aplicacao = "Korvel1";

} // namespace korvel
