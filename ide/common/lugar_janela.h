#pragma once
// Where a window goes on the screen: at its own place where it fits the screen's available area, and
// moved just enough to fit where it does not. A window larger than the area has its top left corner
// (its title bar and menu) inside it.

namespace korvel {

struct Retangulo {
    int x = 0;
    int y = 0;
    int largura = 0;
    int altura = 0;
};

struct Ponto {
    int x = 0;
    int y = 0;
    bool operator==(const Ponto&) const = default;
};

// The top left corner for `janela` (its frame included) inside `area`.
Ponto lugar_na_area(const Retangulo& janela, const Retangulo& area);

} // namespace korvel
