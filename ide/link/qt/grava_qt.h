#pragma once
// "Conecta / Grava PLC" and "Recupera Firmware" in the windows: the sequencer's scheduled steps run
// on Timer5 (armed for the next step only), the recovery's handshake on Timer3 of its wizard, and
// what each decides is shown in the main window, the status window and message boxes.

#include "ide/common/dialogos.h"
#include "ide/editor/qt/janela_principal.h"
#include "ide/editor/qt/janela_status.h"
#include "ide/link/conecta_grava.h"
#include "ide/link/recupera_firmware.h"

#include <QDialog>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <array>
#include <functional>

namespace korvel::link::qt {

// The tool wait moves the status bar by `passo_progresso` at the wait's pace while a tool runs, back
// to 0 when it reaches the end.
class AndamentoFerramenta : public QObject {
    Q_OBJECT
public:
    AndamentoFerramenta(editor::qt::TForm3& form3, std::function<bool()> rodando, std::function<int()> intervalo,
                        std::function<int()> passo, QObject* pai);
    // Starts the moving when a tool has started; it stops by itself once the tool has ended.
    void verifica();

private:
    editor::qt::TForm3& form3_;
    std::function<bool()> rodando_;
    std::function<int()> intervalo_, passo_;
    QTimer* timer_;
};

class GravacaoQt : public QObject {
    Q_OBJECT
public:
    GravacaoQt(ConectaGrava& cg, editor::qt::TForm1& form1, editor::qt::TForm3& form3, Dialogs& dialogos);

    // Shows the model dialog modally; its closing must reach ConectaGrava::dialogo_fechado().
    std::function<void()> mostra_dialogo_modelo;

    QTimer* Timer5() const { return timer_; }
    // Arms Timer5 for the sequencer's next due step (or stops it).
    void rearma();

private:
    void aplica(const EfeitosGravacao& e);

    ConectaGrava& cg_;
    editor::qt::TForm1& form1_;
    editor::qt::TForm3& form3_;
    Dialogs& dialogos_;
    QPointer<QTimer> timer_; // the window's, so it may go first
    AndamentoFerramenta* andamento_;
};

// Shows a status-window state that a write's effects describe.
void aplica_status(editor::qt::TForm3& form3, const std::optional<bool>& visivel,
                   const std::optional<std::string>& legenda, const std::optional<int>& maximo,
                   const std::optional<int>& posicao);

// The recovery wizard `TForm6`, "Recupera Firmware".
class TForm6 : public QDialog {
    Q_OBJECT
public:
    TForm6(RecuperaFirmware& rf, editor::qt::TForm1& form1, editor::qt::TForm3& form3, Dialogs& dialogos,
           QWidget* pai = nullptr);

    QPushButton* Button1() const { return botao_; }
    QLabel* passo(int n) const { return passos_[static_cast<std::size_t>(n - 1)]; }
    QTimer* Timer3() const { return timer3_; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void aplica(const EfeitosRecuperacao& e);

    RecuperaFirmware& rf_;
    editor::qt::TForm1& form1_;
    editor::qt::TForm3& form3_;
    Dialogs& dialogos_;
    std::array<QLabel*, 6> passos_{};
    QPushButton* botao_;
    QTimer* timer3_;
    AndamentoFerramenta* andamento_;
    bool fechando_ = false;
};

} // namespace korvel::link::qt
