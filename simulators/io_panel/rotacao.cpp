/*
 * Turns a picture by sampling in polar form. For each offset (i, j) in one quadrant around the
 * destination centre, the distance rho and angle phi are worked out once and reused for the three
 * quarter-turn companions of that offset. Each of the four reads the nearest source pixel at rho
 * along angulo plus phi plus its quarter turns. A point falling outside either picture is skipped.
 */
#include "simulators/io_panel/rotacao.h"

#include <algorithm>
#include <cmath>

namespace korvel::simuladores::io_panel {

void bmp_rotate(const Imagem& origem, Imagem& destino, double angulo) {
    // For a 41x41 destination, 41 / 2.0 - 1 = 19.5, which rounds to 20 under the default
    // ties-to-even mode, so offsets -20..20 cover all 41 columns and rows.
    const int n = static_cast<int>(std::nearbyint(std::min(destino.largura, destino.altura) / 2.0 - 1));
    const int cxd = destino.largura / 2;
    const int cyd = destino.altura / 2;
    const int cxo = origem.largura / 2;
    const int cyo = origem.altura / 2;
    // The four quarter-turn companions of (i, j) and their added angles.
    constexpr double quarto = 3.14159265358979 / 2;
    for (int i = 0; i <= n; ++i) {
        for (int j = 0; j <= n; ++j) {
            // rho is rounded to a whole pixel before the trigonometry, so points on the same
            // rounded ring share one source radius.
            const double rho = std::nearbyint(std::sqrt(double(i) * i + double(j) * j));
            // i == 0 takes a quarter turn directly, since j / 0 would divide by zero; at (0, 0)
            // rho is 0, so the angle has no effect there.
            const double phi = i == 0 ? quarto : std::atan(double(j) / i);
            // Entry q is (i, j) turned by q quarter turns with y growing downwards, matching the q
            // * quarto added to the angle below.
            const int dx[4] = {i, -j, -i, j};
            const int dy[4] = {j, i, -j, -i};
            for (int q = 0; q < 4; ++q) {
                const double a = angulo + phi + q * quarto;
                const int xo = cxo + static_cast<int>(std::lround(rho * std::cos(a)));
                const int yo = cyo + static_cast<int>(std::lround(rho * std::sin(a)));
                const int xd = cxd + dx[q];
                const int yd = cyd + dy[q];
                if (!origem.dentro(xo, yo) || !destino.dentro(xd, yd)) continue;
                destino.define(xd, yd, origem.pixel(xo, yo));
            }
        }
    }
}

} // namespace korvel::simuladores::io_panel
