#pragma once
// Every message box and file dialog of the program passes through one Dialogs service, so that tests
// script the answers and never block.

#include "ide/common/mensagem.h"

#include <optional>
#include <string>

namespace korvel {

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // OK box; an empty title means the application title. The icon is `icone`, or the message's own.
    virtual void mostra(const Mensagem& m, Icone icone = Icone::nenhum) = 0;
    // Yes / No; true for Yes.
    virtual bool pergunta(const std::string& texto, const std::string& titulo, Icone icone) = 0;
    // OK / Cancel; true for OK. Where no such box exists, the Yes / No question stands in.
    virtual bool confirma(const std::string& texto, const std::string& titulo, Icone icone) {
        return pergunta(texto, titulo, icone);
    }
    // File dialogs; nullopt when cancelled. `sufixo` is the default suffix without the dot.
    virtual std::optional<std::string> arquivo_abrir(const std::string& pasta, const std::string& filtro,
                                                     const std::string& sufixo) = 0;
    virtual std::optional<std::string> arquivo_salvar(const std::string& pasta, const std::string& filtro,
                                                      const std::string& sufixo) = 0;
};

} // namespace korvel
