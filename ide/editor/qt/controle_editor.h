#pragma once
// Wires the editor core into the main window: palette buttons, the window's key preview, the grid's
// double-clicks, the in-place operand editor and the MENU message editors. The core decides; this
// class only shows what it returns (messages, "Simul" disabled, scrolls, captions, editor boxes).

#include "ide/common/dialogos.h"
#include "ide/editor/editor.h"
#include "ide/editor/qt/janela_principal.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>

class QLineEdit;

namespace korvel::editor::qt {

class ControleEditor : public QObject {
    Q_OBJECT
public:
    ControleEditor(TForm1& janela, LadderProgram& programa, Cursor& cursor, PortaSimulacao& simulacao,
                   Dialogs& dialogos, QObject* pai = nullptr);
    ~ControleEditor() override;

    Editor& editor() { return editor_; }

    // The simulation switches it: while it runs the cursor and the in-place editors are hidden, keys
    // do not reach them, and a double-click on a label forces the cell's bit instead of editing.
    void define_simulando(bool simulando);
    bool simulando() const { return editor_.simulando; }

    // Bumped at every change of the program (placements, operands, comments, messages, an open); a
    // compile notes it at its start to learn whether its result still matches the grid.
    std::uint64_t geracao() const { return geracao_; }
    // The program was replaced as a whole (a file was opened): no entry survives it.
    void programa_substituido();

    // Shows what an operation of the core returned.
    void mostra(ResultadoEdicao&& r);
    // Puts the operand and message editors where the core says, with the core's texts.
    void sincroniza_editores();

    // Handlers, public for the window's hooks (and for tests that drive them). The key handlers say
    // whether the editor took the key, so that it goes no further.
    bool tecla_pressionada(int tecla);
    bool tecla_digitada(const QString& texto);
    void botao_clicado(const QString& nome);
    bool duplo_clique_rotulo(RotuloEditavel rotulo, int coluna, int linha);

signals:
    // The core disabled "Simul - Desativada" (SpeedButton11).
    void simul_desabilitado();
    // The program changed (see geracao()).
    void programa_alterado();

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    void marca_alteracao();
    // The message editor that takes typed keys, 1..10; 0 for none.
    int mensagem_ativa() const;

    TForm1& janela_;
    Dialogs& dialogos_;
    Editor editor_;
    std::uint64_t geracao_ = 0;
    int mensagem_clicada_ = 0;
};

// The palette button of a design name ("SpeedButton2" is NA, ...); nullopt for the others.
std::optional<Botao> botao_da_paleta(const QString& nome);

} // namespace korvel::editor::qt
