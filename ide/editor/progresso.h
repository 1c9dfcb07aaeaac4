#pragma once
// The status window's progress position while a file is opened and the grid rebuilt. The core
// steps it; the Qt room shows it through the callback.

#include <functional>

namespace korvel::editor {

struct Progresso {
    int posicao_progresso = 0;
    std::function<void(int)> mostra; // optional: shows the new position

    void avanca(int passo) {
        posicao_progresso += passo;
        if (mostra) mostra(posicao_progresso);
    }
};

// Steps of the open (per record read, per character position decoded, per rebuilt and per cleared
// cell).
inline constexpr int passo_registro_lido = 15;
inline constexpr int passo_caractere = 3;
inline constexpr int passo_celula_montada = 10;
inline constexpr int passo_celula_apagada = 5;

} // namespace korvel::editor
