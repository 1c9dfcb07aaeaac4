#pragma once
// The program's one implementation of Dialogs on the screen: modal boxes with the given titles and
// buttons, no icon unless one is asked for.

#include "ide/common/dialogos.h"

class QWidget;

namespace korvel::editor::qt {

class DialogosQt : public Dialogs {
public:
    // Boxes are modal over `pai` (the main window) when it is given.
    explicit DialogosQt(QWidget* pai = nullptr) : pai_(pai) {}
    void define_pai(QWidget* pai) { pai_ = pai; }

    void mostra(const Mensagem& m, Icone icone = Icone::nenhum) override;
    bool pergunta(const std::string& texto, const std::string& titulo, Icone icone) override;
    bool confirma(const std::string& texto, const std::string& titulo, Icone icone) override;
    std::optional<std::string> arquivo_abrir(const std::string& pasta, const std::string& filtro,
                                             const std::string& sufixo) override;
    std::optional<std::string> arquivo_salvar(const std::string& pasta, const std::string& filtro,
                                              const std::string& sufixo) override;

private:
    QWidget* pai_;
};

} // namespace korvel::editor::qt
