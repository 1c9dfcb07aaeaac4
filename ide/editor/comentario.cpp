/*
 * Filters row comments to what a row label can store and commits them: filtra_comentario keeps
 * only characters that caractere_comentario_valido accepts.
 */
#include "ide/editor/comentario.h"

#include "ide/common/cp1252.h"

namespace korvel::editor {

bool caractere_comentario_valido(char32_t c) {
    if (c == U'!' || c == U'\r' || c == U'\n') return false;
    return cabe_em_cp1252(c);
}

std::string filtra_comentario(std::string_view texto) {
    std::u32string saida;
    // Decode leniently: a bad sequence drops its bytes, the rest of the text survives.
    std::size_t i = 0;
    // The limit counts kept characters, not bytes.
    while (i < texto.size() && saida.size() < static_cast<std::size_t>(max_comentario)) {
        const auto b = static_cast<unsigned char>(texto[i]);
        // A continuation or invalid lead byte, or a sequence cut off at the end, drops just that
        // one byte.
        std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        if (n == 0 || i + n > texto.size()) {
            ++i;
            continue;
        }
        const auto cp = utf8_para_u32(texto.substr(i, n));
        i += n;
        if (cp && cp->size() == 1 && caractere_comentario_valido((*cp)[0])) saida.push_back((*cp)[0]);
    }
    return u32_para_utf8(saida);
}

int linha_sob_editor_comentario(int top) {
    if (top < 62) return 0;
    // Rows sit 82 pixels apart from 62: a Top of 143 gives row 1, and a Top of 144 gives row 2.
    return (top - 62) / 82 + 1;
}

bool confirma_comentario(LadderProgram& programa, int linha, std::string_view texto) {
    if (linha < 1 || linha > num_linhas) return false;
    programa.rotulo_linha(linha) = filtra_comentario(texto);
    return true;
}

} // namespace korvel::editor
