#pragma once
// The editing state over a ladder program: the cursor, the in-place editors and the palette, keys
// and operand rules that change the program. Every operation returns what happened; the Qt room
// shows the messages, scrolls, and places the editors from the state it reads back.

#include "ide/common/mensagem.h"
#include "ide/editor/cursor.h"
#include "ide/editor/editor_operando.h"
#include "ide/editor/paleta.h"
#include "ide/editor/porta_simulacao.h"
#include "ide/editor/programa.h"
#include "ide/editor/teclas.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvel::editor {

// How the grid frame scrolls after a key.
enum class Rolagem {
    nenhuma,
    desce, // +82 pixels
    sobe,  // -82 pixels
    topo,  // position 0
};
inline constexpr int passo_rolagem = 82;

struct ResultadoEdicao {
    std::vector<Mensagem> mensagens; // shown in order, after the operation
    bool desabilita_simul = false;   // "Simul - Desativada" (SpeedButton11) must be disabled
    bool programa_alterado = false;  // the grid must repaint
    Rolagem rolagem = Rolagem::nenhuma;
    std::optional<Estagio> editor_aberto;      // the operand editor was opened (or reopened) at this stage
    std::optional<std::string> legenda_coluna; // Label9: "Col: " + column
    std::optional<std::string> legenda_linha;  // Label10: "Lin: " + row

    void junta(ResultadoEdicao&& outro);
};

// The one in-place operand editor. While it is visible an entry is in progress: the shortcuts and
// grid clicks are off. It always stands over the cursor cell.
struct EditorOperando {
    bool visivel = false;
    std::string texto;
    Estagio estagio = Estagio::operando;
    int largura = 40;
};

// The row comment editor over a row label.
struct EditorComentario {
    bool visivel = false;
    int linha = 1;
    std::string texto;
};

// The label a double-click reopens an editor from.
enum class RotuloEditavel {
    operando,     // operand label of a contact, coil, TON, CNT or RBL
    preset_ton,   // rotulos_preset_ton
    preset_cnt,   // rotulos_preset_cnt
    entrada_rbl,  // rotulos_rbl
    contagem_menu // rotulos_menu_num
};

// Modifier keys held with a typed letter.
struct Modificadores {
    bool ctrl = false;
    bool alt = false;
};

class Editor {
public:
    Editor(LadderProgram& programa, Cursor& cursor, PortaSimulacao& simulacao);

    const LadderProgram& programa() const { return programa_; }
    const Cursor& cursor() const { return cursor_; }
    const EditorOperando& editor_operando() const { return editor_operando_; }
    const EditorComentario& editor_comentario() const { return editor_comentario_; }
    // Message editors 1..n are shown; 0 when hidden.
    int mensagens_visiveis() const { return mensagens_visiveis_; }
    int erro_operando() const { return erro_operando_; }
    // A division by zero stopped the simulation: the next arrow key may be swallowed, as after a refused
    // operand.
    void marca_erro_operando() { erro_operando_ = 1; }

    // 1 while the PC simulation runs: Delete and the shortcuts do nothing.
    bool simulando = false;

    // --- keys (teclas.cpp) ---
    // The main window's key-down preview (FormKeyDown).
    ResultadoEdicao tecla_pressionada(Tecla tecla);
    // Frees what the element under the cursor owns, keeping its kind (the caller writes the new one);
    // TON and CNT keep their preset.
    ResultadoEdicao apaga_elemento_cursor();

    // --- palette (paleta.cpp) ---
    ResultadoEdicao clica(Botao botao);
    // "Limpar": asks the question through `responde` (true for Yes).
    ResultadoEdicao limpa_programa(const std::function<bool(const Mensagem&)>& responde);
    // The main window's key-press preview (FormKeyPress): a letter places its element.
    ResultadoEdicao tecla_digitada(char letra, Modificadores mod = {});

    // --- operand entry (operandos.cpp) ---
    // Commits the operand editor's text into the element under the cursor.
    ResultadoEdicao aplica_operando();

    // --- in-place editors (editor.cpp) ---
    // A key typed into the operand editor; Backspace is a key of its own.
    void tecla_editor_operando(char k);
    void backspace_editor_operando();
    // A key typed into message editor n (1..10).
    void tecla_mensagem(int n, char k);
    void backspace_mensagem(int n);
    // Double-click on an editable label of cell (coluna, linha): moves the cursor there and reopens
    // that label's editor. Labels the cell's kind does not own do nothing.
    ResultadoEdicao duplo_clique(RotuloEditavel rotulo, int coluna, int linha);
    // Click on a cell or on a row label (coluna 0): moves the cursor unless an entry is in progress.
    ResultadoEdicao clique(int coluna, int linha);
    // Double-click on a row label opens the comment editor with the label's text.
    void abre_comentario(int linha);
    // The comment editor's text as typed or pasted; what a row label cannot store is left out.
    void define_texto_comentario(std::string_view texto);

    // The whole program was replaced (a file was opened): no entry in progress survives it.
    void programa_substituido();

    // Editor position of the operand editor, relative to the cursor cell.
    Posicao posicao_editor() const { return posicao_estagio(editor_operando_.estagio); }

private:
    Celula& celula_cursor() { return programa_.celula(cursor_.coluna, cursor_.linha); }
    ContextoFiltro contexto() const;

    // The steps of a key (teclas.cpp).
    void seta_esquerda(ResultadoEdicao& r, const Cursor& antes, bool mensagens);
    void seta_direita(ResultadoEdicao& r, const Cursor& antes, bool mensagens);
    void seta_baixo(ResultadoEdicao& r, const Cursor& antes, bool mensagens);
    void seta_cima(ResultadoEdicao& r, const Cursor& antes);
    void apaga_no_cursor(ResultadoEdicao& r);

    // Openers of the operand editor (editor.cpp).
    void abre_editor(Estagio e, ResultadoEdicao& r);
    void esconde_editor() { editor_operando_.visivel = false; }
    void mostra_mensagens_menu();
    void esconde_mensagens() { mensagens_visiveis_ = 0; }

    // Placement rules (paleta.cpp).
    ResultadoEdicao coloca_contato(TTipoElemento tipo);
    ResultadoEdicao coloca_saida(TTipoElemento tipo);
    ResultadoEdicao coloca_h();
    ResultadoEdicao coloca_comp();
    ResultadoEdicao coloca_mat();
    ResultadoEdicao alterna_ligacao_vertical();
    ResultadoEdicao insere_linha();
    ResultadoEdicao elimina_linha();
    void remove_ligacoes_vizinhas(int linha);
    bool linha_tem(int linha, TTipoElemento tipo) const;
    bool menu_a_partir(int linha) const;
    // Rows were cleared: the operand editor goes, and the message editors when a MENU went.
    void apos_apagar_linhas(bool havia_menu);

    // Operand commits by kind (operandos.cpp).
    ResultadoEdicao aplica_contato(const std::string& t);
    ResultadoEdicao aplica_bobina(const std::string& t);
    ResultadoEdicao aplica_ton_cnt(const std::string& t);
    ResultadoEdicao aplica_rbl(const std::string& t);
    ResultadoEdicao aplica_mat(const std::string& t);
    ResultadoEdicao aplica_comp(const std::string& t);
    ResultadoEdicao aplica_mov(const std::string& t);
    ResultadoEdicao aplica_menu(const std::string& t);
    ResultadoEdicao recusa(std::string_view texto);

    LadderProgram& programa_;
    Cursor& cursor_;
    PortaSimulacao& simulacao_;
    EditorOperando editor_operando_;
    EditorComentario editor_comentario_;
    int mensagens_visiveis_ = 0;
    int erro_operando_ = 0;
};

std::string legenda_coluna(int coluna); // "Col: " + n
std::string legenda_linha(int linha);   // "Lin: " + n

} // namespace korvel::editor
