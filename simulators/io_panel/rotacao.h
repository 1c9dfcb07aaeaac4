#pragma once
// bmp_rotate: a knob's picture turned by its angle, nearest neighbour, drawn over the destination.

#include <cstdint>
#include <vector>

namespace korvel::simuladores::io_panel {

struct Imagem {
    int largura = 0;
    int altura = 0;
    std::vector<std::uint32_t> pixels; // rows top to bottom

    Imagem() = default;
    Imagem(int l, int a, std::uint32_t cor = 0) : largura(l), altura(a), pixels(std::size_t(l) * a, cor) {}
    std::uint32_t pixel(int x, int y) const { return pixels[std::size_t(y) * largura + x]; }
    void define(int x, int y, std::uint32_t c) { pixels[std::size_t(y) * largura + x] = c; }
    bool dentro(int x, int y) const { return x >= 0 && y >= 0 && x < largura && y < altura; }
};

// Every destination point within the half side n of the centre (n: half the smaller side, less one,
// to the nearest integer) takes the source colour found at the same distance from the source centre,
// the angle turned by `angulo` (radians; y grows downwards). Source points outside the picture are
// skipped, leaving the destination point as it was.
void bmp_rotate(const Imagem& origem, Imagem& destino, double angulo);

} // namespace korvel::simuladores::io_panel
