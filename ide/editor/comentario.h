#pragma once
// The row comment: what the comment editor accepts and how Enter commits it into the row label.
// A "!" would end a token when the file is read back and a CR would cut the row token short, so
// neither may enter; the file holds Windows-1252 bytes, so neither may a character it cannot store.

#include "ide/editor/programa.h"

#include <string>
#include <string_view>

namespace korvel::editor {

inline constexpr int max_comentario = 45; // characters

bool caractere_comentario_valido(char32_t c);

// Keeps the characters the editor accepts, cut to max_comentario (typed and pasted text alike).
// Invalid UTF-8 sequences are dropped.
std::string filtra_comentario(std::string_view texto);

// The row label under the comment editor, from the editor's unscrolled Top; 0 when the Top lies
// above row 1's label.
int linha_sob_editor_comentario(int top);

// Enter in the comment editor: the row label takes the editor's text (filtered; an empty text
// leaves an empty label). False, and nothing changes, when the row lies outside 1..350.
bool confirma_comentario(LadderProgram& programa, int linha, std::string_view texto);

} // namespace korvel::editor
