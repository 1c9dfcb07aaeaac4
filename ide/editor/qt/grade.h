#pragma once
// The ladder grid frame: one painted, scrolling surface over the program (cells, row labels, operand
// and block texts, vertical links, state markers, the cursor) with the in-place editors as its
// children. Everything is placed in unscrolled frame coordinates; the surface scrolls as a whole.

#include "ide/editor/cursor.h"
#include "ide/editor/editor.h"
#include "ide/editor/live_view.h"
#include "ide/editor/porta_simulacao.h"
#include "ide/editor/programa.h"

#include <QLineEdit>
#include <QScrollArea>

#include <array>
#include <functional>
#include <optional>

namespace korvel::editor::qt {

class SuperficieGrade;

class TFrame2 : public QScrollArea {
    Q_OBJECT
public:
    TFrame2(LadderProgram& programa, LiveView& vista, Cursor& cursor, PortaSimulacao& simulacao,
            QWidget* parent = nullptr);

    // The grid build: every row label and cell, the cursor on (1, 1). Runs once; later calls do nothing.
    void SpeedButton1Click();
    bool montada() const { return montada_; }

    // The in-place editors, all hidden; none takes Enter as text. Runs once.
    void cria_editores();
    QLineEdit* editor_comentario() const { return editor_comentario_; }
    QLineEdit* editor_operando() const { return editor_operando_; }
    QLineEdit* editor_mensagem(int n) const; // 1..10; nullptr before cria_editores
    // While it is visible an operand entry is in progress: clicks on the grid do nothing.
    bool editor_operando_visivel() const;

    // Shows an in-place editor over cell (c, r) at the given offset from the cell's corner.
    void posiciona_editor(QWidget* editor, int coluna, int linha, QPoint deslocamento = {});

    // Double-click on a row label: the comment editor opens over it with the label's text.
    void ComentDblclick(int linha);
    // Enter in the comment editor: its text becomes the caption of the row label under it and the
    // editor hides. False when the editor was not open.
    bool confirma_editor_comentario();

    // Vertical scroll position in pixels (the editor keys scroll by 82 and to the top).
    int posicao_rolagem() const;
    void rola_para(int y);
    void rola_por(int dy) { rola_para(posicao_rolagem() + dy); }
    // Scrolls the least that brings the cursor cell into view (the wheel may have left it outside).
    void mostra_celula_cursor();

    // The cursor, moved by the program; repaints and reports the new position.
    void move_cursor(int coluna, int linha);
    // A running simulation hides the cursor.
    void mostra_cursor(bool visivel);
    bool cursor_visivel() const { return cursor_visivel_; }

    // Live updates: repaint what is visible, or one row band.
    void atualiza();
    void atualiza_linha(int linha);

    // The painted surface (the scroll area's widget), for tests and screen grabs.
    SuperficieGrade* superficie() const { return superficie_; }
    // Paints the rows crossing `area` (unscrolled coordinates) into any painter.
    void pinta(class QPainter& p, const QRect& area) const;

    // A double-click on an editable label (operand, preset, shift input, message count) goes here
    // first; true when it reopened an editor, else the cell's bit is forced as usual.
    std::function<bool(RotuloEditavel rotulo, int coluna, int linha)> ao_duplo_clique_rotulo;

    // Clicks as the surface reports them, in unscrolled coordinates.
    void figclick(QPoint ponto);
    void figDblclick(QPoint ponto);

signals:
    // The cursor moved: Label9 / Label10 show it.
    void cursor_movido(int coluna, int linha);
    // A double-click inverted a simulated bit.
    void bit_forcado();

private:
    LadderProgram& programa_;
    LiveView& vista_;
    Cursor& cursor_;
    PortaSimulacao& simulacao_;
    SuperficieGrade* superficie_ = nullptr;
    QLineEdit* editor_comentario_ = nullptr;
    QLineEdit* editor_operando_ = nullptr;
    std::array<QLineEdit*, num_mensagens_menu> editores_mensagem_{};
    bool montada_ = false;
    bool cursor_visivel_ = true;
};

// The editable label of a cell of kind `tipo` under `ponto` (relative to the cell's corner). Labels
// of one block overlap; the later one lies on top (a timer's value label over its preset).
std::optional<RotuloEditavel> rotulo_editavel_em(TTipoElemento tipo, QPoint ponto);

class SuperficieGrade : public QWidget {
    Q_OBJECT
public:
    explicit SuperficieGrade(TFrame2& grade);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    TFrame2& grade_;
};

} // namespace korvel::editor::qt
