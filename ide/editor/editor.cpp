/*
 * Implements the Editor's in-place editors and grid clicks. Clicks and double-clicks move the
 * shared cursor, and double-clicks open the operand editor through abre_editor. Each key typed
 * into that editor is then rewritten by the editor_operando filters, using the context read from
 * the cursor cell. The message editors write straight into the program's menu texts, and
 * programa_substituido hides every editor once the program is replaced.
 */
#include "ide/editor/editor.h"

#include "ide/common/texto.h"
#include "ide/editor/comentario.h"

#include <algorithm>

namespace korvel::editor {

// Merges a later step's result: its messages are appended after ours and the flags are ORed. A
// scroll, opened stage or caption from the later step replaces ours.
void ResultadoEdicao::junta(ResultadoEdicao&& outro) {
    for (auto& m : outro.mensagens)
        mensagens.push_back(std::move(m));
    desabilita_simul = desabilita_simul || outro.desabilita_simul;
    programa_alterado = programa_alterado || outro.programa_alterado;
    if (outro.rolagem != Rolagem::nenhuma) rolagem = outro.rolagem;
    if (outro.editor_aberto) editor_aberto = outro.editor_aberto;
    if (outro.legenda_coluna) legenda_coluna = std::move(outro.legenda_coluna);
    if (outro.legenda_linha) legenda_linha = std::move(outro.legenda_linha);
}

std::string legenda_coluna(int coluna) {
    return "Col: " + decimal(coluna);
}
std::string legenda_linha(int linha) {
    return "Lin: " + decimal(linha);
}

Editor::Editor(LadderProgram& programa, Cursor& cursor, PortaSimulacao& simulacao)
    : programa_(programa), cursor_(cursor), simulacao_(simulacao) {}

ContextoFiltro Editor::contexto() const {
    // The kind is read from the cursor cell at each key, so the filter's rules follow whatever
    // cell the cursor is on.
    return {programa_.celula(cursor_.coluna, cursor_.linha).tipo, editor_operando_.estagio, cursor_.coluna};
}

void Editor::abre_editor(Estagio e, ResultadoEdicao& r) {
    const Posicao p = posicao_estagio(e);
    editor_operando_.estagio = e;
    // The preset and RBL input stages report width 0, so they keep the width of the previous
    // opening.
    if (p.largura != 0) editor_operando_.largura = p.largura;
    // Only the operand stage starts with a family letter; every other stage starts empty.
    editor_operando_.texto = e == Estagio::operando ? letra_inicial(celula_cursor().tipo) : std::string();
    editor_operando_.visivel = true;
    r.editor_aberto = e;
}

void Editor::tecla_editor_operando(char k) {
    if (!editor_operando_.visivel) return;
    editor_operando_.texto = filtra_tecla_operando(contexto(), editor_operando_.texto, k);
}

void Editor::backspace_editor_operando() {
    if (!editor_operando_.visivel) return;
    editor_operando_.texto = aplica_backspace(contexto(), editor_operando_.texto);
}

void Editor::mostra_mensagens_menu() {
    const auto n = testa_inteiro(celula_cursor().parametros[param::preset]);
    // A preset that is not an integer, or is not positive, leaves the message editors as they are.
    if (!n || *n <= 0) return;
    // A count read from a file may exceed the ten editors there are.
    mensagens_visiveis_ = std::min<int>(*n, num_mensagens_menu);
    for (int i = 1; i <= mensagens_visiveis_; ++i) {
        std::string& texto = programa_.mensagem_menu(i);
        // An empty message gets its default text, e.g. "M3," for the third.
        if (texto.empty()) texto = "M" + decimal(i) + ",";
    }
}

void Editor::tecla_mensagem(int n, char k) {
    if (n < 1 || n > mensagens_visiveis_) return;
    programa_.mensagem_menu(n) = filtra_tecla_mensagem(programa_.mensagem_menu(n), k);
}

void Editor::backspace_mensagem(int n) {
    if (n < 1 || n > mensagens_visiveis_) return;
    programa_.mensagem_menu(n) = editor::backspace_mensagem(programa_.mensagem_menu(n));
}

ResultadoEdicao Editor::duplo_clique(RotuloEditavel rotulo, int coluna, int linha) {
    ResultadoEdicao r;
    if (!LadderProgram::contem(coluna, linha)) return r;
    const TTipoElemento tipo = programa_.celula(coluna, linha).tipo;
    Estagio e = Estagio::operando;
    bool possui = false;
    switch (rotulo) {
    case RotuloEditavel::operando:
        // The operand label belongs to the kinds from NA through RBL.
        possui = operando_visivel(tipo);
        break;
    case RotuloEditavel::preset_ton:
        possui = tipo == TTipoElemento::TON;
        e = Estagio::preset;
        break;
    case RotuloEditavel::preset_cnt:
        possui = tipo == TTipoElemento::CNT;
        e = Estagio::preset;
        break;
    case RotuloEditavel::entrada_rbl:
        possui = tipo == TTipoElemento::RBL;
        e = Estagio::entrada_rbl;
        break;
    case RotuloEditavel::contagem_menu:
        possui = tipo == TTipoElemento::MENU;
        e = Estagio::contagem_menu;
        break;
    }
    if (!possui) return r;
    // The cursor moves only when the label belongs to the cell. It moves before the editor opens,
    // so the initial letter comes from this cell.
    cursor_ = {coluna, linha};
    abre_editor(e, r);
    return r;
}

ResultadoEdicao Editor::clique(int coluna, int linha) {
    ResultadoEdicao r;
    if (editor_operando_.visivel) return r;
    if (linha < 1 || linha > num_linhas || coluna < 0 || coluna > num_colunas) return r;
    // With the cursor at (4, 10), a click on row 20's label leaves it at (1, 10), and the captions
    // read "Col: 1" and "Lin: 10".
    if (coluna == 0) {
        cursor_.coluna = 1; // a row label keeps the cursor's row
    } else {
        cursor_ = {coluna, linha};
    }
    r.legenda_coluna = legenda_coluna(cursor_.coluna);
    r.legenda_linha = legenda_linha(cursor_.linha);
    return r;
}

void Editor::abre_comentario(int linha) {
    if (linha < 1 || linha > num_linhas) return;
    editor_comentario_ = {true, linha, programa_.rotulo_linha(linha)};
}

void Editor::programa_substituido() {
    esconde_editor();
    esconde_mensagens();
    editor_comentario_.visivel = false;
    // Resetting the flag means no arrow key is swallowed for an error of the old program.
    erro_operando_ = 0;
}

void Editor::define_texto_comentario(std::string_view texto) {
    editor_comentario_.texto = filtra_comentario(texto);
}

} // namespace korvel::editor
