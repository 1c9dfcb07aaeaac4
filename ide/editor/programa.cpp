/*
 * Implements the grid model's row labels, the row citations used in messages and the clearing of
 * cells and rows. esvazia_celula keeps a cell's vertical link while apaga_linha and
 * apaga_linhas_a_partir drop it; the shared MENU texts are cleared only when no MENU remains above
 * the cleared rows.
 */
#include "ide/editor/programa.h"

#include "ide/common/texto.h"

#include <algorithm>

namespace korvel::editor {

LadderProgram::LadderProgram() {
    numera_linhas();
}

std::string LadderProgram::rotulo_padrao(int linha) {
    return "L" + decimal(linha) + ":";
}

std::string LadderProgram::cita_linha(int linha) const {
    // Rows outside 1..num_linhas are cited by number alone, without reading a label.
    if (linha < 1 || linha > num_linhas) return decimal(linha);
    return editor::cita_linha(linha, rotulo_linha(linha));
}

std::string cita_linha(int linha, std::string_view rotulo) {
    std::string s = decimal(linha);
    // Example: row 85 labelled "L88:" gives 85 ("L88:"); labelled "L85:" or empty, just 85.
    if (!rotulo.empty() && rotulo != LadderProgram::rotulo_padrao(linha)) {
        s += " (\"";
        s += rotulo;
        s += "\")";
    }
    return s;
}

void LadderProgram::esvazia_celula(int coluna, int linha) {
    Celula& c = celula(coluna, linha);
    const bool ligacao = c.ligacao_vertical;
    c = Celula{};
    c.ligacao_vertical = ligacao;
}

bool LadderProgram::tem_menu(int ate_linha) const {
    for (int r = 1; r <= std::min(ate_linha, num_linhas); ++r)
        for (int c = 1; c <= num_colunas; ++c)
            if (celula(c, r).tipo == TTipoElemento::MENU) return true;
    return false;
}

void LadderProgram::apaga_linhas_a_partir(int v) {
    bool apagou_menu = false;
    for (int r = v; r <= num_linhas; ++r) {
        for (int c = 1; c <= num_colunas; ++c) {
            apagou_menu = apagou_menu || celula(c, r).tipo == TTipoElemento::MENU;
            celula(c, r) = Celula{};
        }
    }
    // Every MENU cell shows the one set of texts: a MENU above the cleared rows still needs them.
    if (apagou_menu && !tem_menu(v - 1))
        for (auto& m : mensagens_)
            m.clear();
}

void LadderProgram::apaga_linha(int linha) {
    for (int c = 1; c <= num_colunas; ++c) {
        Celula& cel = celula(c, linha);
        cel.ligacao_vertical = false;
        if (cel.tipo != TTipoElemento::MAT && cel.tipo != TTipoElemento::FMAT) esvazia_celula(c, linha);
    }
}

void LadderProgram::numera_linhas() {
    for (int r = 1; r <= num_linhas; ++r)
        rotulos_[r] = rotulo_padrao(r);
}

} // namespace korvel::editor
