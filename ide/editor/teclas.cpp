// The main window's key-down preview: arrows move the cursor and commit the operand editor, Enter
// commits the open editor, Delete removes the element under the cursor.

#include "ide/editor/comentario.h"
#include "ide/editor/editor.h"

namespace korvel::editor {

ResultadoEdicao Editor::tecla_pressionada(Tecla tecla) {
    ResultadoEdicao r;
    if (tecla == Tecla::enter && editor_comentario_.visivel) {
        confirma_comentario(programa_, editor_comentario_.linha, editor_comentario_.texto);
        editor_comentario_.visivel = false;
        r.programa_alterado = true;
    }
    if (editor_comentario_.visivel) return r;

    // Where the cursor stood before the key.
    const Cursor antes = cursor_;
    // The message editors of a MENU hold the cursor in place, but for Up.
    const bool mensagens = mensagens_visiveis_ > 0;

    // An error stops the arrow that raised it. Left and Right read an error left by Up or Enter
    // before anything clears it; Right and Down clear their own, Up and Enter leave theirs.
    switch (tecla) {
    case Tecla::esquerda:
        seta_esquerda(r, antes, mensagens);
        break;
    case Tecla::direita:
        seta_direita(r, antes, mensagens);
        erro_operando_ = 0;
        break;
    case Tecla::baixo:
        erro_operando_ = 0;
        seta_baixo(r, antes, mensagens);
        erro_operando_ = 0;
        break;
    case Tecla::cima:
        erro_operando_ = 0;
        seta_cima(r, antes);
        break;
    case Tecla::enter:
        erro_operando_ = 0;
        if (editor_operando_.visivel) r.junta(aplica_operando());
        break;
    case Tecla::apagar:
        erro_operando_ = 0;
        if (!simulando) apaga_no_cursor(r);
        break;
    case Tecla::outra:
        erro_operando_ = 0;
        break;
    }
    return r;
}

// Each arrow commits an open operand editor first; a refused operand keeps the cursor where it is.
void Editor::seta_esquerda(ResultadoEdicao& r, const Cursor& antes, bool mensagens) {
    if (editor_operando_.visivel) r.junta(aplica_operando());
    if (erro_operando_ == 1) {
        erro_operando_ = 0;
        return;
    }
    if (antes.coluna >= 2 && !mensagens) {
        cursor_.coluna = antes.coluna - 1;
        r.legenda_coluna = legenda_coluna(cursor_.coluna);
    }
    esconde_editor();
}

void Editor::seta_direita(ResultadoEdicao& r, const Cursor& antes, bool mensagens) {
    if (editor_operando_.visivel) r.junta(aplica_operando());
    if (erro_operando_ != 0) return;
    if (antes.coluna < num_colunas && !mensagens) {
        cursor_.coluna = antes.coluna + 1;
        r.legenda_coluna = legenda_coluna(cursor_.coluna);
    }
    esconde_editor();
}

void Editor::seta_baixo(ResultadoEdicao& r, const Cursor& antes, bool mensagens) {
    if (editor_operando_.visivel) r.junta(aplica_operando());
    if (erro_operando_ != 0) return;
    if (antes.linha < num_linhas && !mensagens) {
        cursor_.linha = antes.linha + 1;
        r.legenda_linha = legenda_linha(cursor_.linha);
    }
    if (antes.linha > 4 && !mensagens) r.rolagem = Rolagem::desce;
    esconde_editor();
}

void Editor::seta_cima(ResultadoEdicao& r, const Cursor& antes) {
    if (editor_operando_.visivel) r.junta(aplica_operando());
    if (erro_operando_ != 0) return;
    if (antes.linha > 1) {
        cursor_.linha = antes.linha - 1;
        r.legenda_linha = legenda_linha(cursor_.linha);
    }
    if (antes.linha > 4) r.rolagem = Rolagem::sobe;
    if (antes.linha < 4) r.rolagem = Rolagem::topo;
    esconde_editor();
}

// Delete empties the cell and steps right.
void Editor::apaga_no_cursor(ResultadoEdicao& r) {
    r.desabilita_simul = true;
    r.programa_alterado = true;
    // A MENU takes its message editors with it, or they would keep the arrows blocked.
    if (celula_cursor().tipo == TTipoElemento::MENU) esconde_mensagens();
    programa_.esvazia_celula(cursor_.coluna, cursor_.linha);
    if (cursor_.coluna < num_colunas) {
        ++cursor_.coluna;
        r.legenda_coluna = legenda_coluna(cursor_.coluna);
    }
    esconde_editor();
}

ResultadoEdicao Editor::apaga_elemento_cursor() {
    ResultadoEdicao r;
    r.desabilita_simul = true;
    r.programa_alterado = true;
    Celula& c = celula_cursor();
    if (c.tipo == TTipoElemento::MENU) esconde_mensagens();
    c.operando.clear();
    const bool guarda_preset = c.tipo == TTipoElemento::TON || c.tipo == TTipoElemento::CNT;
    for (int i = 0; i < param::quantos; ++i)
        if (!(guarda_preset && i == param::preset)) c.parametros[static_cast<std::size_t>(i)].clear();
    return r;
}

} // namespace korvel::editor
