#pragma once
// The grid cursor: always over exactly one cell.

namespace korvel::editor {

struct Cursor {
    int coluna = 1; // 1..7
    int linha = 1;  // 1..350
    bool operator==(const Cursor&) const = default;
};

} // namespace korvel::editor
