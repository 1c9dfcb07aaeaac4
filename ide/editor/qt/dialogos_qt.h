#pragma once
// The program's one implementation of Dialogs on the screen: modal boxes with the given titles and
// buttons, no icon unless one is asked for.
//
// Every box and file dialog of one action (what runs from one event, say a menu item) stands over the
// window the action started from: the window in use at its first dialog. Right after a file dialog no
// window is active yet, so asking again for the next box would lose it. A box that ends or interrupts
// an action later (from a timer, a tool's end, a reply) finds any window in use, or none: the code
// that shows it names the action's window with a JanelaDaAcao.

#include "ide/common/dialogos.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace korvel::editor::qt {

// While it lives, every box and file dialog stands over `janela` (when it is on screen) and gives it
// the keyboard back, whatever window is in use.
class JanelaDaAcao {
public:
    explicit JanelaDaAcao(QWidget* janela);
    ~JanelaDaAcao();
    JanelaDaAcao(const JanelaDaAcao&) = delete;
    JanelaDaAcao& operator=(const JanelaDaAcao&) = delete;
};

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
    class SobreJanela;

    QWidget* janela_da_acao();
    void dialogo_fechado();

    QWidget* pai_;
    QPointer<QWidget> janela_acao_;
    int abertos_ = 0;  // our dialogs running now, nested
    QObject contexto_; // what is posted for the action's end goes with it
};

} // namespace korvel::editor::qt
