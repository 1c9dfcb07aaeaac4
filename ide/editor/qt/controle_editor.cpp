/*
 * Connects an Editor core to the main window and its grid. The constructor installs the window's
 * key and typing hooks, the grid's double-click hook and the palette button signal, and the
 * destructor clears the hooks. Most handlers pass the event to the core and hand the returned
 * ResultadoEdicao to mostra, which applies scrolls, captions, the "Simul" disable and boxes, then
 * calls sincroniza_editores to place or hide the operand and message line edits. marca_alteracao
 * bumps geracao_ on each program change, and the event filter records in mensagem_clicada_ the
 * message editor last pressed or focused.
 */
#include "ide/editor/qt/controle_editor.h"

#include "ide/editor/paleta.h"
#include "ide/editor/qt/geometria.h"
#include "ide/editor/qt/nomes_form1.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>

#include <utility>

namespace korvel::editor::qt {
namespace {

const QString nome_limpar = nomes_form1::limpar;

// Return and the keypad Enter both give Tecla::enter; any unlisted code gives Tecla::outra, which
// the key handler reports as not taken.
Tecla tecla_do_editor(int tecla) {
    switch (tecla) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return Tecla::enter;
    case Qt::Key_Left:
        return Tecla::esquerda;
    case Qt::Key_Up:
        return Tecla::cima;
    case Qt::Key_Right:
        return Tecla::direita;
    case Qt::Key_Down:
        return Tecla::baixo;
    case Qt::Key_Delete:
        return Tecla::apagar;
    default:
        return Tecla::outra;
    }
}

// A label not found by name arrives as null and is skipped; adjustSize lets the label grow or
// shrink to the new text.
void legenda(QLabel* l, const std::string& texto) {
    if (!l) return;
    l->setText(QString::fromStdString(texto));
    l->adjustSize();
}

} // namespace

// Linear search of the design names; any name not in the table, the clear button's included,
// yields nullopt and botao_clicado ignores it.
std::optional<Botao> botao_da_paleta(const QString& nome) {
    static const std::pair<const char*, Botao> tabela[] = {
        {nomes_form1::contato_aberto, Botao::NA},
        {nomes_form1::contato_fechado, Botao::NF},
        {nomes_form1::ligacao_horizontal, Botao::H},
        {nomes_form1::ligacao_vertical, Botao::ligacao_vertical},
        {nomes_form1::bobina, Botao::B},
        {nomes_form1::bobina_set, Botao::S},
        {nomes_form1::ton, Botao::TON},
        {nomes_form1::cnt, Botao::CNT},
        {nomes_form1::bobina_reset, Botao::RE},
        {nomes_form1::insere_linha, Botao::insere_linha},
        {nomes_form1::elimina_linha, Botao::elimina_linha},
        {nomes_form1::rbl, Botao::RBL},
        {nomes_form1::comp, Botao::COMP},
        {nomes_form1::mat, Botao::MAT},
        {nomes_form1::mov, Botao::MOV},
        {nomes_form1::movi, Botao::MOVI},
        {nomes_form1::fmatu, Botao::FMATU},
    };
    for (const auto& [n, b] : tabela)
        if (nome == QLatin1String(n)) return b;
    return std::nullopt;
}

// The window is held by reference and used again in the destructor, so it must outlive this
// object.
ControleEditor::ControleEditor(TForm1& janela, LadderProgram& programa, Cursor& cursor,
                               PortaSimulacao& simulacao, Dialogs& dialogos, QObject* pai)
    : QObject(pai), janela_(janela), dialogos_(dialogos), editor_(programa, cursor, simulacao) {
    // Both lambdas capture this, which is why the destructor resets them to null.
    janela_.ao_pressionar_tecla = [this](int tecla) { return tecla_pressionada(tecla); };
    janela_.ao_digitar = [this](const QString& texto) { return tecla_digitada(texto); };
    connect(&janela_, &TForm1::botao_clicado, this, &ControleEditor::botao_clicado);
    janela_.Frame21()->ao_duplo_clique_rotulo = [this](RotuloEditavel r, int c, int l) {
        return duplo_clique_rotulo(r, c, l);
    };
    // A forced bit and a committed comment change what the grid shows or holds.
    connect(janela_.Frame21(), &TFrame2::bit_forcado, janela_.Frame21(), &TFrame2::atualiza);
}

// Without this reset the window and grid would keep calling hooks bound to a destroyed object; the
// Qt connections are dropped by QObject's own destructor.
ControleEditor::~ControleEditor() {
    janela_.ao_pressionar_tecla = nullptr;
    janela_.ao_digitar = nullptr;
    janela_.Frame21()->ao_duplo_clique_rotulo = nullptr;
}

// sincroniza_editores reads editor_.simulando, so it must be set first for the operand and message
// editors to hide.
void ControleEditor::define_simulando(bool simulando) {
    editor_.simulando = simulando;
    janela_.Frame21()->mostra_cursor(!simulando);
    sincroniza_editores();
}

// mensagem_clicada_ is cleared because a message number from the old program could name an editor
// the new one does not show.
void ControleEditor::programa_substituido() {
    editor_.programa_substituido();
    mensagem_clicada_ = 0;
    // A comment left open would go, on Enter, into the new program's row.
    if (QLineEdit* c = janela_.Frame21()->editor_comentario()) c->hide();
    marca_alteracao();
    sincroniza_editores();
    janela_.Frame21()->atualiza();
}

// Every program change goes through here, so geracao_ and the programa_alterado signal stay in
// step.
void ControleEditor::marca_alteracao() {
    ++geracao_;
    emit programa_alterado();
}

// Focus wins, then an open operand editor means none, then the last click if still shown. Example:
// 3 messages visible, focus elsewhere, no operand editor, mensagem_clicada_ 5 gives 0 because 5
// exceeds 3.
int ControleEditor::mensagem_ativa() const {
    const int visiveis = editor_.mensagens_visiveis();
    TFrame2* grade = janela_.Frame21();
    for (int n = 1; n <= visiveis; ++n)
        if (QApplication::focusWidget() == grade->editor_mensagem(n)) return n;
    // The operand editor holds the focus while it is open.
    if (editor_.editor_operando().visivel) return 0;
    return mensagem_clicada_ >= 1 && mensagem_clicada_ <= visiveis ? mensagem_clicada_ : 0;
}

// Hides or positions the line edits from the core's state; call it after any core change so the
// boxes match it.
void ControleEditor::sincroniza_editores() {
    TFrame2* grade = janela_.Frame21();
    QLineEdit* op = grade->editor_operando();
    if (!op) return; // the editors come with the grid
    const Cursor& cur = editor_.cursor();
    const EditorOperando& e = editor_.editor_operando();
    if (e.visivel && !editor_.simulando) {
        const Posicao p = editor_.posicao_editor();
        // The core sets the width; the height is fixed at 20 pixels.
        op->resize(e.largura, 20);
        op->setText(QString::fromStdString(e.texto));
        grade->posiciona_editor(op, cur.coluna, cur.linha, {p.esquerda, p.topo});
        // The text cursor goes to the end so typed characters append.
        op->setCursorPosition(static_cast<int>(op->text().size()));
        op->setFocus();
    } else {
        op->hide();
    }
    // While simulating, visiveis is 0 and the loop hides every message editor.
    const int visiveis = editor_.simulando ? 0 : editor_.mensagens_visiveis();
    for (int n = 1; n <= num_mensagens_menu; ++n) {
        QLineEdit* m = grade->editor_mensagem(n);
        if (n > visiveis) {
            m->hide();
            continue;
        }
        m->setText(QString::fromStdString(editor_.programa().mensagem_menu(n)));
        // Message n is placed with top 25·n+25 for the cursor cell, so message 1 gets 50, message
        // 2 gets 75.
        grade->posiciona_editor(m, cur.coluna, cur.linha, {-100, 25 * n + 25});
        m->setCursorPosition(static_cast<int>(m->text().size()));
        // The property marks an editor that already has this filter, so repeated syncs install it
        // only once.
        if (m->property("korvel_filtro").isNull()) {
            m->installEventFilter(this);
            m->setProperty("korvel_filtro", true);
        }
    }
    // With no message editor shown, a stale click cannot make one active later.
    if (visiveis == 0) mensagem_clicada_ = 0;
}

void ControleEditor::mostra(ResultadoEdicao&& r) {
    TFrame2* grade = janela_.Frame21();
    if (r.desabilita_simul) {
        if (QAbstractButton* b = janela_.botao(nomes_form1::simul)) b->setEnabled(false);
        emit simul_desabilitado();
    }
    // Disabling simulation also counts as a change, so a compile started before it is seen as
    // outdated.
    if (r.desabilita_simul || r.programa_alterado) marca_alteracao();
    switch (r.rolagem) {
    case Rolagem::nenhuma:
        break;
    case Rolagem::desce:
        grade->rola_por(passo_rolagem);
        break;
    case Rolagem::sobe:
        grade->rola_por(-passo_rolagem);
        break;
    case Rolagem::topo:
        grade->rola_para(0);
        break;
    }
    // Whatever moved or placed, the user sees where.
    if (!editor_.simulando) grade->mostra_celula_cursor();
    if (r.legenda_coluna) legenda(janela_.rotulo(nomes_form1::legenda_coluna), *r.legenda_coluna);
    if (r.legenda_linha) legenda(janela_.rotulo(nomes_form1::legenda_linha), *r.legenda_linha);
    sincroniza_editores();
    grade->atualiza();
    // Boxes last: the grid already shows what the operation left.
    for (const Mensagem& m : r.mensagens) {
        // The answer to a question box is not used here.
        if (m.caixa == TipoCaixa::pergunta)
            dialogos_.pergunta(m.texto, m.titulo, Icone::nenhum);
        else
            dialogos_.mostra(m);
    }
}

// Returns whether the key was taken; false lets the window handle it.
bool ControleEditor::tecla_pressionada(int tecla) {
    TFrame2* grade = janela_.Frame21();
    // The row comment editor takes its own keys; Enter on it was handled by the window.
    if (grade->editor_comentario() && grade->editor_comentario()->isVisible()) return false;
    if (tecla == Qt::Key_Backspace) {
        if (editor_.simulando) return false;
        bool tomada = true;
        // Backspace goes to the active message first, else to an open operand editor; only the
        // message edit bumps the generation.
        if (const int n = mensagem_ativa()) {
            editor_.backspace_mensagem(n);
            marca_alteracao();
        } else if (editor_.editor_operando().visivel) {
            editor_.backspace_editor_operando();
        } else {
            tomada = false;
        }
        sincroniza_editores();
        return tomada;
    }
    const Tecla t = tecla_do_editor(tecla);
    // An entry left open when the simulation started waits for its end: its box is hidden.
    if (editor_.simulando && editor_.editor_operando().visivel) return t != Tecla::outra;
    mostra(editor_.tecla_pressionada(t));
    // Only keys mapped to a Tecla are reported as taken.
    return t != Tecla::outra;
}

// Each character is handled in turn; the result is true if any of them was taken.
bool ControleEditor::tecla_digitada(const QString& texto) {
    TFrame2* grade = janela_.Frame21();
    if (grade->editor_comentario() && grade->editor_comentario()->isVisible()) return false;
    const Qt::KeyboardModifiers mods = janela_.modificadores();
    // The modifiers come from the window, and ctrl or alt held rules out a shortcut below.
    const Modificadores mod{mods.testFlag(Qt::ControlModifier), mods.testFlag(Qt::AltModifier)};
    bool tomada = false;
    for (const QChar ch : texto) {
        // The editors and the shortcuts know single-byte characters only.
        if (ch.unicode() == 0 || ch.unicode() > 0x7e) continue;
        const char k = static_cast<char>(ch.unicode());
        // A shortcut letter is the editor's even while the simulation keeps the palette off.
        const bool atalho = !mod.ctrl && !mod.alt && botao_do_atalho(k).has_value();
        if (editor_.simulando) {
            mostra(editor_.tecla_digitada(k, mod));
            // While simulating every character reaches the core, but only a shortcut letter is
            // reported as taken.
            tomada = tomada || atalho;
            continue;
        }
        // Same priority as Backspace: active message, then operand editor, then the core.
        if (const int n = mensagem_ativa()) {
            editor_.tecla_mensagem(n, k);
            marca_alteracao();
            sincroniza_editores();
            tomada = true;
        } else if (editor_.editor_operando().visivel) {
            editor_.tecla_editor_operando(k);
            sincroniza_editores();
            tomada = true;
        } else {
            mostra(editor_.tecla_digitada(k, mod));
            tomada = tomada || atalho;
        }
    }
    return tomada;
}

// The clear button is checked first because it is not in the palette table; the core receives a
// callback that asks the user through a Yes/No box.
void ControleEditor::botao_clicado(const QString& nome) {
    if (nome == nome_limpar) {
        mostra(editor_.limpa_programa(
            [this](const Mensagem& m) { return dialogos_.pergunta(m.texto, m.titulo, Icone::nenhum); }));
        return;
    }
    if (const auto b = botao_da_paleta(nome)) mostra(editor_.clica(*b));
}

// Returns true only when the core opened an editor; otherwise the result is dropped unshown and
// false is returned.
bool ControleEditor::duplo_clique_rotulo(RotuloEditavel rotulo, int coluna, int linha) {
    // While the simulation runs a double-click forces the bit under it.
    if (editor_.simulando) return false;
    ResultadoEdicao r = editor_.duplo_clique(rotulo, coluna, linha);
    const bool aberto = r.editor_aberto.has_value();
    if (aberto) mostra(std::move(r));
    return aberto;
}

// Always returns false, so the press or focus still reaches the message editor.
bool ControleEditor::eventFilter(QObject* obj, QEvent* e) {
    if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::FocusIn) {
        TFrame2* grade = janela_.Frame21();
        for (int n = 1; n <= num_mensagens_menu; ++n)
            if (obj == grade->editor_mensagem(n)) mensagem_clicada_ = n;
    }
    return false;
}

} // namespace korvel::editor::qt
