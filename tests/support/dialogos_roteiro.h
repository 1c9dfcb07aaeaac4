#pragma once
// A scripted Dialogs for tests: answers come from queues, every box shown is recorded, nothing blocks.

#include "ide/common/dialogos.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace korvel::teste {

class DialogosRoteiro : public Dialogs {
public:
    enum class Tipo { mostra, pergunta, confirma, arquivo_abrir, arquivo_salvar };
    struct Registro {
        Tipo tipo;
        std::string texto;  // the folder, for the file dialogs
        std::string titulo; // the filter, for the file dialogs
        TipoCaixa caixa = TipoCaixa::titulada;
        Icone icone = Icone::nenhum;
    };

    // Answers to the Yes / No and OK / Cancel questions, in order; an empty queue answers No (Cancel).
    std::deque<bool> respostas;
    // Chosen files, in order, for both file dialogs; an empty queue cancels.
    std::deque<std::optional<std::string>> arquivos;
    std::vector<Registro> registros;

    void mostra(const Mensagem& m, Icone icone = Icone::nenhum) override;
    bool pergunta(const std::string& texto, const std::string& titulo, Icone icone) override;
    bool confirma(const std::string& texto, const std::string& titulo, Icone icone) override;
    std::optional<std::string> arquivo_abrir(const std::string& pasta, const std::string& filtro,
                                             const std::string& sufixo) override;
    std::optional<std::string> arquivo_salvar(const std::string& pasta, const std::string& filtro,
                                              const std::string& sufixo) override;

    // Texts of the boxes shown so far (questions included), in order.
    std::vector<std::string> textos() const;
};

} // namespace korvel::teste
