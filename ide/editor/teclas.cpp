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
    const int col = cursor_.coluna;
    const int lin = cursor_.linha;
    // The message editors of a MENU hold the cursor in place, but for Up.
    const bool mensagens = mensagens_visiveis_ > 0;

    // The order matters: an error stops the arrow that raised it, and an error left by Up or Enter is
    // read by the next Left or Right before anything clears it.
    if (tecla == Tecla::esquerda) {
        if (editor_operando_.visivel) r.junta(aplica_operando());
        if (erro_operando_ == 1) {
            erro_operando_ = 0;
            return r;
        }
        if (col >= 2 && !mensagens) {
            cursor_.coluna = col - 1;
            r.legenda_coluna = legenda_coluna(cursor_.coluna);
        }
        esconde_editor();
    }
    if (tecla == Tecla::direita) {
        if (editor_operando_.visivel) r.junta(aplica_operando());
        if (erro_operando_ == 0) {
            if (col < num_colunas && !mensagens) {
                cursor_.coluna = col + 1;
                r.legenda_coluna = legenda_coluna(cursor_.coluna);
            }
            esconde_editor();
        }
    } else {
        erro_operando_ = 0;
    }
    if (tecla == Tecla::baixo) {
        if (editor_operando_.visivel) r.junta(aplica_operando());
        if (erro_operando_ == 0) {
            if (lin < num_linhas && !mensagens) {
                cursor_.linha = lin + 1;
                r.legenda_linha = legenda_linha(cursor_.linha);
            }
            if (lin > 4 && !mensagens) r.rolagem = Rolagem::desce;
            esconde_editor();
        }
    } else {
        erro_operando_ = 0;
    }
    if (tecla == Tecla::cima) {
        if (editor_operando_.visivel) r.junta(aplica_operando());
        if (erro_operando_ == 0) {
            if (lin > 1) {
                cursor_.linha = lin - 1;
                r.legenda_linha = legenda_linha(cursor_.linha);
            }
            if (lin > 4) r.rolagem = Rolagem::sobe;
            if (lin < 4) r.rolagem = Rolagem::topo;
            esconde_editor();
        }
    } else {
        erro_operando_ = 0;
    }
    if (tecla == Tecla::enter && editor_operando_.visivel) r.junta(aplica_operando());
    if (tecla == Tecla::apagar && !simulando) {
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
    return r;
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
