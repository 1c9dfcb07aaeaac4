#pragma once
// The main window: menus, the workflow buttons, the element palette, the captions around the grid and
// the grid frame. It sees every key before the focused control; until the grid exists its buttons,
// keys and file menu items do nothing.

#include "ide/common/dialogos.h"
#include "ide/editor/qt/grade.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <map>

namespace korvel::editor::qt {

class TForm1 : public QWidget {
    Q_OBJECT
public:
    static inline const QString titulo = QStringLiteral("Editor LADDER >>> KORVEL1");

    TForm1(LadderProgram& programa, LiveView& vista, Cursor& cursor, PortaSimulacao& simulacao,
           Dialogs& dialogos, QWidget* pai = nullptr);
    ~TForm1() override;

    TFrame2* Frame21() const { return frame21_; }
    QMenuBar* ActionMainMenuBar1() const { return menu_; }

    // Buttons and menu actions by design name ("SpeedButton18", "FileOpen1", ...); nullptr if unknown.
    QAbstractButton* botao(const QString& nome) const;
    QAction* acao(const QString& nome) const;
    // A new action at the end of the menu of that design name, as the window's own; nullptr if no such menu.
    QAction* acrescenta_acao(const char* menu, const char* nome, const QString& texto);
    QLabel* rotulo(const QString& nome) const;
    QTimer* timer(const QString& nome) const;
    QPlainTextEdit* Memo1() const { return memo1_; }
    QPlainTextEdit* Memo2() const { return memo2_; }

    // The model status caption (Label11).
    void define_status_modelo(const QString& texto, const QColor& cor);

    // Label9 / Label10: "Col: n", "Lin: n".
    void mostra_posicao(int coluna, int linha);

    // Whether the grid has been built; before that, buttons, keys and the file menu do nothing.
    bool pronta() const { return frame21_->montada(); }

    // Key preview: the window's key-down and key-press handlers see every key first. A key the editor
    // took goes no further (the menu bar in keyboard mode would open a menu on its letter); true then.
    bool FormKeyDown(int tecla);
    bool FormKeyPress(const QString& texto);
    // Steps that later parts of the editor add (arrows, Delete, the one-letter palette shortcuts);
    // each says whether it took the key.
    std::function<bool(int tecla)> ao_pressionar_tecla;
    std::function<bool(const QString& texto)> ao_digitar;
    // Ctrl, Alt, ... held with the key being previewed (a typed letter with Ctrl or Alt is a menu
    // shortcut, never a palette one).
    Qt::KeyboardModifiers modificadores() const { return modificadores_; }

    // Close question: "Deseja finalizar o programa?"; only Yes lets the window close.
    bool FormCloseQuery();

signals:
    // The main window's first showing (start-up stage 2).
    void primeira_exibicao();
    // A palette, workflow or hidden button was clicked, or a menu action run, once the grid exists.
    void botao_clicado(const QString& nome);
    void acao_executada(const QString& nome);
    // The window closes for good.
    void finalizando();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    void cria_menus();
    void cria_botoes_fluxo();
    void cria_paleta();
    void cria_rotulos();
    void cria_ocultos();
    void cria_timers();
    QAbstractButton* novo_botao(QWidget* pai, const char* nome, QRect geometria, const QString& texto,
                                const QString& dica, bool alternavel = false);
    QAction* nova_acao(QMenu* menu, const char* nome, const QString& texto, const QKeySequence& atalho = {});

    LadderProgram& programa_;
    Dialogs& dialogos_;
    QMenuBar* menu_ = nullptr;
    TFrame2* frame21_ = nullptr;
    QStatusBar* status_bar_ = nullptr;
    QPlainTextEdit* memo1_ = nullptr;
    QPlainTextEdit* memo2_ = nullptr;
    std::map<QString, QAbstractButton*> botoes_;
    std::map<QString, QAction*> acoes_;
    std::map<QString, QLabel*> rotulos_;
    std::map<QString, QTimer*> timers_;
    bool exibida_ = false;
    // The copy of a key that is climbing from the control to the window, already looked at.
    const QEvent* em_entrega_ = nullptr;
    Qt::KeyboardModifiers modificadores_;
};

} // namespace korvel::editor::qt
