#pragma once
// Keys the main window previews before the focused control (Editor::tecla_pressionada).

namespace korvel::editor {

enum class Tecla {
    enter,
    esquerda,
    cima,
    direita,
    baixo,
    apagar, // Delete
    outra,
};

} // namespace korvel::editor
