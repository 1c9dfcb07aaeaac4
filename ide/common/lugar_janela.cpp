/*
 * Clamps each axis on its own: the window is pulled back until its far edge meets the area's, then
 * pushed forward to the area's start. In an area 0..1920, a 300-wide window at 1800 moves to 1620;
 * a 2000-wide one goes to 0.
 */
#include "ide/common/lugar_janela.h"

#include <algorithm>

namespace korvel {

namespace {

int no_intervalo(int inicio, int tamanho, int area_inicio, int area_tamanho) {
    const long long fim_area = static_cast<long long>(area_inicio) + area_tamanho;
    long long i = inicio;
    if (i + tamanho > fim_area) i = fim_area - tamanho;
    return static_cast<int>(std::max<long long>(i, area_inicio));
}

} // namespace

Ponto lugar_na_area(const Retangulo& janela, const Retangulo& area) {
    return {no_intervalo(janela.x, janela.largura, area.x, area.largura),
            no_intervalo(janela.y, janela.altura, area.y, area.altura)};
}

} // namespace korvel
