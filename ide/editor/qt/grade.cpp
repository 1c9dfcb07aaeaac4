/*
 * Paints the ladder grid onto one fixed-size surface inside a vertical scroll area, and turns
 * mouse clicks on it into cursor moves, bit forcing and label edits. The surface forwards its
 * paint and mouse events to TFrame2. TFrame2 reads cells and row captions from the LadderProgram
 * and live texts and markers from the LiveView, and it writes the shared Cursor. Nothing is drawn
 * and no click acts until SpeedButton1Click has built the grid. The in-place editors exist only
 * after cria_editores and are children of the surface, so they share the cells' unscrolled
 * coordinates.
 */
#include "ide/editor/qt/grade.h"

#include "ide/editor/comentario.h"
#include "ide/editor/forcamento.h"
#include "ide/editor/qt/fontes.h"
#include "ide/editor/qt/geometria.h"
#include "ide/editor/qt/glifos.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QValidator>

#include <algorithm>

namespace korvel::editor::qt {
namespace {

// Fixed width of the painted surface; the horizontal scroll bar is off, so nothing beyond it can
// be reached.
constexpr int largura_superficie = 440;
// Row r's cell strip starts at y = passo_linha * r and the band above it holds that row's label,
// so this height runs from band 0 (row 1's label) to the end of the last row's band.
constexpr int altura_superficie = passo_linha * (num_linhas + 1);

// Background of the viewport and of every part of the surface outside label boxes and cell strips.
const QColor cor_fundo(240, 240, 240);
const QColor cor_borda_celula(232, 232, 232);
const QColor cor_trilho(40, 40, 40);
const QColor cor_rotulo_linha(0, 128, 0);
const QColor cor_marcador(255, 0, 0);

// The comment editor's filter: typed and pasted text alike lose what a row comment cannot hold.
class FiltroComentario : public QValidator {
public:
    using QValidator::QValidator;
    // Always returns Acceptable: input is never refused, only rewritten. When filtering shortens
    // the text, the caret moves back by the number of characters lost and is kept inside the new
    // text. For example, 5 characters with the caret at 5 and one lost give the caret 4.
    State validate(QString& texto, int& pos) const override {
        const QString filtrado = QString::fromStdString(filtra_comentario(texto.toStdString()));
        if (filtrado != texto) {
            pos = std::min(pos - static_cast<int>(texto.size() - filtrado.size()),
                           static_cast<int>(filtrado.size()));
            pos = std::max(pos, 0);
            texto = filtrado;
        }
        return Acceptable;
    }
};

// An in-place editor that closes while it holds the keyboard hands it back to the grid. Qt would
// leave it on the hidden box, which keeps the menu shortcuts it knows (Ctrl+A selects its text).
class DevolveTeclado final : public QObject {
public:
    DevolveTeclado(QWidget& grade, QObject* pai) : QObject(pai), grade_(grade) {}
    // Returns false so the hide itself always goes ahead; focus moves only when the widget being
    // hidden held it.
    bool eventFilter(QObject* obj, QEvent* e) override {
        if (e->type() == QEvent::Hide && static_cast<QWidget*>(obj)->hasFocus())
            grade_.setFocus(Qt::OtherFocusReason);
        return false;
    }

private:
    // The widget that takes the keyboard back; novo_editor passes the surface.
    QWidget& grade_;
};

// Builds one hidden line edit on the surface, 20 pixels high. Its focus filter has the editor as
// Qt parent, so the filter is deleted together with it.
QLineEdit* novo_editor(QWidget* pai, const char* nome, int largura, bool somente_leitura) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->resize(largura, 20);
    e->setReadOnly(somente_leitura);
    e->setFrame(true);
    e->setTextMargins(0, 0, 0, 0);
    e->setFont(fonte_janela());
    e->hide();
    e->installEventFilter(new DevolveTeclado(*pai, e));
    return e;
}

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

// Only the vertical bar is shown, and the surface keeps its fixed size because the area does not
// resize its widget. The viewport paints the background colour wherever the surface does not cover
// it.
TFrame2::TFrame2(LadderProgram& programa, LiveView& vista, Cursor& cursor, PortaSimulacao& simulacao,
                 QWidget* parent)
    : QScrollArea(parent), programa_(programa), vista_(vista), cursor_(cursor), simulacao_(simulacao) {
    setObjectName(QStringLiteral("Frame21"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setWidgetResizable(false);
    // The window's key handler moves the cursor; the frame must not scroll on arrow keys by itself.
    setFocusPolicy(Qt::NoFocus);
    // The surface keeps only a reference back to this frame; setWidget reparents it under the
    // scroll area.
    superficie_ = new SuperficieGrade(*this);
    superficie_->resize(largura_superficie, altura_superficie);
    setWidget(superficie_);
    // One wheel or arrow step scrolls half a row band.
    verticalScrollBar()->setSingleStep(passo_linha / 2);
    viewport()->setAutoFillBackground(true);
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Window, cor_fundo);
    viewport()->setPalette(pal);
}

// Until this runs, pinta paints only the background and every click and comment request is
// ignored. The full update and the signal let the position labels show (1, 1) at once.
void TFrame2::SpeedButton1Click() {
    if (montada_) return;
    montada_ = true;
    cursor_ = Cursor{1, 1};
    superficie_->update();
    emit cursor_movido(cursor_.coluna, cursor_.linha);
}

// Guarded by the comment editor, which is built first, so a second call returns before creating
// duplicates. Only the comment editor is writable; the operand and message editors start
// read-only.
void TFrame2::cria_editores() {
    if (editor_comentario_) return;
    editor_comentario_ = novo_editor(superficie_, "editor_comentario", largura_rotulo_linha, false);
    editor_comentario_->setMaxLength(max_comentario);
    editor_comentario_->setValidator(new FiltroComentario(editor_comentario_));
    editor_comentario_->setFont(fonte_rotulo_linha());
    QPalette pal = editor_comentario_->palette();
    pal.setColor(QPalette::Text, cor_rotulo_linha);
    editor_comentario_->setPalette(pal);
    editor_operando_ = novo_editor(superficie_, "editor_operando", 40, true);
    // Message editor n gets the name suffix n and array slot n - 1, the mapping editor_mensagem
    // relies on.
    for (int n = 1; n <= num_mensagens_menu; ++n) {
        const std::string nome = "editores_mensagem" + std::to_string(n);
        editores_mensagem_[static_cast<std::size_t>(n - 1)] =
            novo_editor(superficie_, nome.c_str(), 150, true);
    }
}

// Out-of-range n gives nullptr, as does any n before cria_editores, since the array starts zeroed.
QLineEdit* TFrame2::editor_mensagem(int n) const {
    if (n < 1 || n > num_mensagens_menu) return nullptr;
    return editores_mensagem_[static_cast<std::size_t>(n - 1)];
}

bool TFrame2::editor_operando_visivel() const {
    return editor_operando_ && !editor_operando_->isHidden();
}

// Editors are children of the surface, so the cell rectangle is used as is, with no scroll offset.
// A null editor or a cell outside the grid leaves everything unchanged.
void TFrame2::posiciona_editor(QWidget* editor, int coluna, int linha, QPoint deslocamento) {
    if (!editor || !LadderProgram::contem(coluna, linha)) return;
    editor->move(retangulo_celula(coluna, linha).topLeft() + deslocamento);
    editor->show();
    editor->raise();
}

// Refused before the grid is built, before cria_editores, or for a row outside 1..num_linhas. The
// editor takes its top from the label but its left edge from the cursor's cell.
// confirma_editor_comentario later recovers the row only from this vertical position.
void TFrame2::ComentDblclick(int linha) {
    if (!montada_ || !editor_comentario_ || linha < 1 || linha > num_linhas) return;
    editor_comentario_->move(retangulo_celula(cursor_.coluna, cursor_.linha).left(),
                             retangulo_rotulo_linha(linha).top());
    editor_comentario_->resize(largura_rotulo_linha, altura_rotulo_linha);
    editor_comentario_->setReadOnly(false);
    editor_comentario_->setText(qs(programa_.rotulo_linha(linha)));
    editor_comentario_->show();
    editor_comentario_->raise();
    editor_comentario_->setFocus();
}

// The row is read back from where the editor sits, not stored anywhere. The text goes to
// confirma_comentario even for a row below 1, but only a row of 1 or more is repainted. Hiding the
// editor lets its DevolveTeclado filter hand the keyboard back to the grid.
bool TFrame2::confirma_editor_comentario() {
    if (!editor_comentario_ || editor_comentario_->isHidden()) return false;
    const int linha = linha_sob_editor_comentario(editor_comentario_->y());
    confirma_comentario(programa_, linha, editor_comentario_->text().toStdString());
    editor_comentario_->hide();
    if (linha >= 1) atualiza_linha(linha);
    return true;
}

int TFrame2::posicao_rolagem() const {
    return verticalScrollBar()->value();
}

void TFrame2::rola_para(int y) {
    verticalScrollBar()->setValue(y);
}

// Scrolls only when the cell sticks out: above the view it aligns the cell's top with the view's
// top, below it aligns the bottoms. With a view 500 high at scroll 0 and a cell bottom at 520, the
// new position is 520 - 500 + 1 = 21, making pixel 520 the last visible one.
void TFrame2::mostra_celula_cursor() {
    const QRect cel = retangulo_celula(cursor_.coluna, cursor_.linha);
    const int topo = posicao_rolagem();
    const int altura = viewport()->height();
    if (cel.top() < topo)
        rola_para(cel.top());
    else if (cel.bottom() >= topo + altura)
        rola_para(cel.bottom() - altura + 1);
}

// A position outside the grid is ignored. Both the old and new row bands are repainted so the
// cursor frame leaves one and appears in the other; the view does not scroll here.
void TFrame2::move_cursor(int coluna, int linha) {
    if (!LadderProgram::contem(coluna, linha)) return;
    const int antiga = cursor_.linha;
    cursor_ = Cursor{coluna, linha};
    atualiza_linha(antiga);
    atualiza_linha(linha);
    emit cursor_movido(coluna, linha);
}

// Only the cursor's row band is repainted, since the frame is all that changes.
void TFrame2::mostra_cursor(bool visivel) {
    cursor_visivel_ = visivel;
    atualiza_linha(cursor_.linha);
}

void TFrame2::atualiza() {
    superficie_->update();
}

// For row 3 the band runs from y = 2 * passo_linha, where the row's label is, to 4 * passo_linha +
// 40, which reaches 40 pixels into the band below row 3's own.
void TFrame2::atualiza_linha(int linha) {
    // The row's label, its cells, the links running into it from above and out of it below.
    superficie_->update(QRect(0, passo_linha * (linha - 1), largura_superficie, 2 * passo_linha + 40));
}

// Ignored before the grid is built and while an operand entry is open. Column and row are the band
// indices under the point. The cell rectangle test is still needed because a cell does not fill
// its band, and the rest of band r holds row r + 1's label.
void TFrame2::figclick(QPoint ponto) {
    if (!montada_ || editor_operando_visivel()) return;
    const int coluna = ponto.x() / largura_celula;
    const int linha = ponto.y() / passo_linha;
    if (LadderProgram::contem(coluna, linha) && retangulo_celula(coluna, linha).contains(ponto)) {
        move_cursor(coluna, linha);
        return;
    }
    // A row label moves the cursor to column 1 and leaves its row.
    const int linha_rotulo = linha + 1;
    if (linha_rotulo >= 1 && linha_rotulo <= num_linhas &&
        retangulo_rotulo_linha(linha_rotulo).contains(ponto))
        move_cursor(1, cursor_.linha);
}

// Every left double-click arrives here after figclick has already moved the cursor. Over a cell,
// the editable-label callback goes first. The cell's bit is inverted only when that callback is
// unset, finds no label or returns false. A cell with no bit to force does nothing. Outside cells,
// a row label opens the comment editor.
void TFrame2::figDblclick(QPoint ponto) {
    if (!montada_ || editor_operando_visivel()) return;
    const int coluna = ponto.x() / largura_celula;
    const int linha = ponto.y() / passo_linha;
    if (LadderProgram::contem(coluna, linha) && retangulo_celula(coluna, linha).contains(ponto)) {
        const Celula& cel = programa_.celula(coluna, linha);
        if (ao_duplo_clique_rotulo)
            if (auto rotulo = rotulo_editavel_em(cel.tipo, ponto - retangulo_celula(coluna, linha).topLeft()))
                if (ao_duplo_clique_rotulo(*rotulo, coluna, linha)) return;
        if (const auto bit = bit_a_forcar(cel)) {
            simulacao_.inverte_bit(bit->tipo, bit->numero);
            emit bit_forcado();
        }
        return;
    }
    const int linha_rotulo = linha + 1;
    if (linha_rotulo >= 1 && linha_rotulo <= num_linhas &&
        retangulo_rotulo_linha(linha_rotulo).contains(ponto))
        ComentDblclick(linha_rotulo);
}

// Label boxes are 40 by 20 at fixed offsets from the cell's corner, the same offsets textos_celula
// draws at. Where two boxes overlap, the later-drawn label wins; if that label is not editable,
// the result is none.
std::optional<RotuloEditavel> rotulo_editavel_em(TTipoElemento tipo, QPoint ponto) {
    constexpr QSize rotulo(40, 20);
    // For example, (50, 45) lies only in the count box and gives contagem_menu, while (30, 45)
    // also lies in the MEN box and gives nothing.
    if (tipo == TTipoElemento::MENU) {
        // The count label, under the "MEN" label where they cross.
        if (QRect(QPoint(25, 30), rotulo).contains(ponto) && !QRect(QPoint(6, 42), rotulo).contains(ponto))
            return RotuloEditavel::contagem_menu;
        return std::nullopt;
    }
    // The operand box is tested before the preset boxes, for any kind whose operand is shown.
    if (operando_visivel(tipo) && QRect(QPoint(6, 0), rotulo).contains(ponto))
        return RotuloEditavel::operando;
    const QRect preset(QPoint(6, 25), rotulo);
    const QRect valor(QPoint(6, 40), rotulo); // "AT" / "CA", on top of the preset
    // For TON, (10, 42) lies in both the preset box (y 25..44) and the value box (y 40..59), so it
    // gives nothing, while (10, 30) gives preset_ton. RBL has no value label, so its whole preset
    // box counts.
    if (!preset.contains(ponto)) return std::nullopt;
    switch (tipo) {
    case TTipoElemento::TON:
        if (!valor.contains(ponto)) return RotuloEditavel::preset_ton;
        break;
    case TTipoElemento::CNT:
        if (!valor.contains(ponto)) return RotuloEditavel::preset_cnt;
        break;
    case TTipoElemento::RBL:
        return RotuloEditavel::entrada_rbl;
    default:
        break;
    }
    return std::nullopt;
}

namespace {

// Draws s left- and top-aligned in a 40 by 20 box at (dx, dy) from the cell's corner; an empty
// string draws nothing.
void texto(QPainter& p, QPoint origem, int dx, int dy, const std::string& s) {
    if (s.empty()) return;
    p.drawText(QRect(origem.x() + dx, origem.y() + dy, 40, 20), Qt::AlignLeft | Qt::AlignTop, qs(s));
}

// The texts of a cell's element, at their labels' offsets from the cell's corner.
void textos_celula(QPainter& p, QPoint o, const Celula& cel, const LiveView& vista, int linha) {
    const auto& par = cel.parametros;
    // The operand uses the larger bold font; every other text of the block uses the smaller font
    // set below.
    if (operando_visivel(cel.tipo)) {
        p.setFont(fonte_celula(12, true));
        texto(p, o, 6, 2, cel.operando);
    }
    p.setFont(fonte_celula(10));
    switch (cel.tipo) {
    case TTipoElemento::TON:
        texto(p, o, 6, 25, par[param::preset]);
        // Timer and counter values come from the LiveView, indexed by row, not from the cell.
        texto(p, o, 6, 40, vista.texto_at[linha]);
        break;
    case TTipoElemento::CNT:
        texto(p, o, 6, 25, par[param::preset]);
        texto(p, o, 6, 40, vista.texto_ca[linha]);
        break;
    case TTipoElemento::RBL:
        texto(p, o, 6, 25, par[param::preset]);
        break;
    case TTipoElemento::COMP:
        texto(p, o, 6, 15, par[param::comp_p1]);
        texto(p, o, 6, 28, par[param::comp_op]);
        texto(p, o, 6, 41, par[param::comp_p3]);
        break;
    case TTipoElemento::MOV:
    case TTipoElemento::MOVI:
        texto(p, o, 6, 15, par[param::mov_p1]);
        texto(p, o, 6, 41, par[param::mov_p2]);
        break;
    case TTipoElemento::MAT:
    case TTipoElemento::FMATU:
        texto(p, o, 3, 15, par[param::mat_p1]);
        texto(p, o, 40, 15, par[param::mat_op]);
        texto(p, o, 3, 29, par[param::mat_p2]);
        texto(p, o, 40, 29, par[param::mat_igual]);
        texto(p, o, 6, 43, par[param::mat_r]);
        break;
    // The MENU block's captions are fixed text; only the count at (25, 30) comes from the cell,
    // matching the box rotulo_editavel_em reports as contagem_menu.
    case TTipoElemento::MENU:
        texto(p, o, 3, 15, "T1");
        texto(p, o, 19, 15, "T2");
        texto(p, o, 37, 15, "I2");
        texto(p, o, 6, 30, "I3");
        texto(p, o, 25, 30, par[param::preset]);
        texto(p, o, 6, 42, "MEN");
        break;
    default:
        break;
    }
}

} // namespace

// Paints in surface coordinates in three layers: labels and cells first, vertical links and
// markers second, the cursor last. Each layer therefore lies on top of the one before.
void TFrame2::pinta(QPainter& p, const QRect& area) const {
    p.fillRect(area, cor_fundo);
    if (!montada_) return;
    // Only the rows crossing the area; a link from the row above reaches 36 pixels into a row.
    const int primeira = std::max(1, (area.top() - altura_celula) / passo_linha);
    // The band holding the area's bottom also holds the next row's label, hence the + 1.
    const int ultima = std::min(num_linhas, area.bottom() / passo_linha + 1);
    for (int r = primeira; r <= ultima; ++r) {
        const QRect rot = retangulo_rotulo_linha(r);
        if (rot.intersects(area)) {
            p.fillRect(rot, Qt::white);
            p.setFont(fonte_rotulo_linha());
            p.setPen(cor_rotulo_linha);
            p.drawText(rot.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                       qs(programa_.rotulo_linha(r)));
        }
        // The strip spans the columns from x = largura_celula; when it misses the area, the row's
        // cells are skipped, though its label was already handled above.
        const QRect faixa(largura_celula, passo_linha * r, largura_celula * num_colunas, altura_celula);
        if (!faixa.intersects(area)) continue;
        p.fillRect(faixa, Qt::white);
        p.setPen(cor_borda_celula);
        // Borders are shrunk by one pixel so each lies inside its own cell rectangle.
        for (int c = 1; c <= num_colunas; ++c)
            p.drawRect(retangulo_celula(c, r).adjusted(0, 0, -1, -1));
        // The power rails, left and right of every row.
        p.fillRect(faixa.left(), faixa.top(), 2, altura_celula, cor_trilho);
        // right() is the strip's last pixel column, so this rail covers its last two pixels.
        p.fillRect(faixa.right() - 1, faixa.top(), 2, altura_celula, cor_trilho);
        for (int c = 1; c <= num_colunas; ++c) {
            const Celula& cel = programa_.celula(c, r);
            if (cel.tipo == TTipoElemento::vazio) continue;
            const QPoint o = retangulo_celula(c, r).topLeft();
            desenha_glifo(p, o, cel.tipo);
            // The pen is reset to black after each glyph, before that cell's texts.
            p.setPen(Qt::black);
            textos_celula(p, o, cel, vista_, r);
        }
    }
    // The second pass starts one row earlier than the first, because a row's link reaches into the
    // next row's strip. Drawing links after every white strip fill keeps those fills from covering
    // them.
    for (int r = std::max(1, primeira - 1); r <= ultima; ++r)
        for (int c = 1; c <= num_colunas; ++c) {
            if (programa_.celula(c, r).ligacao_vertical)
                desenha_ligacao_vertical(p, retangulo_celula(c, r).topLeft());
            const TTipoElemento t = programa_.celula(c, r).tipo;
            // A marker needs both a live state from the view and a kind that has one. Save and
            // restore keep its brush, empty pen and antialiasing from reaching the next cell.
            if (vista_.marcador(c, r) && tem_marcador(t)) {
                const bool circular = marcador_circular(t);
                const QRect m = retangulo_marcador(c, r, circular);
                p.save();
                p.setPen(Qt::NoPen);
                p.setBrush(cor_marcador);
                if (circular) {
                    p.setRenderHint(QPainter::Antialiasing);
                    p.drawEllipse(m);
                } else {
                    p.drawRect(m);
                }
                p.restore();
            }
        }
    // Drawn last so no cell, link or marker covers the frame; mostra_cursor(false) leaves it out.
    if (cursor_visivel_) {
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(retangulo_celula(cursor_.coluna, cursor_.linha).adjusted(0, 0, -1, -1));
    }
}

// Created without a parent; TFrame2's setWidget gives it one. Opaque painting holds because pinta
// fills every area it is asked for before drawing.
SuperficieGrade::SuperficieGrade(TFrame2& grade) : QWidget(nullptr), grade_(grade) {
    setObjectName(QStringLiteral("SuperficieGrade"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
}

void SuperficieGrade::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    grade_.pinta(p, e->rect());
}

void SuperficieGrade::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    // The grid takes the keyboard from the menu bar, which would read the next letter as a menu's;
    // a row comment being typed keeps it.
    const QLineEdit* comentario = grade_.editor_comentario();
    if (!comentario || comentario->isHidden()) setFocus(Qt::MouseFocusReason);
    grade_.figclick(e->position().toPoint());
}

// Qt delivers a double-click in place of the second press, so figclick runs here first, as that
// press would have.
void SuperficieGrade::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    grade_.figclick(e->position().toPoint());
    grade_.figDblclick(e->position().toPoint());
}

// Accepting the release stops it from going on to the scroll area and further parents.
void SuperficieGrade::mouseReleaseEvent(QMouseEvent* e) {
    e->accept();
}

} // namespace korvel::editor::qt
