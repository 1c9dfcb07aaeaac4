// A window's place on the screen: its own where it fits the available area, else moved just enough.

#include "ide/common/lugar_janela.h"

#include <gtest/gtest.h>

using korvel::lugar_na_area;
using korvel::Ponto;
using korvel::Retangulo;

TEST(LugarJanela, KeepsItsPlaceWhereItFitsAndMovesJustEnoughWhereItDoesNot) {
    const Retangulo tela_1280{0, 0, 1280, 1024};
    // A panel along the top and a second screen to the right of the first.
    const Retangulo abaixo_do_painel{0, 32, 1024, 736};
    const Retangulo segunda_tela{1280, 0, 1024, 768};
    const struct {
        const char* caso;
        Retangulo janela, area;
        Ponto esperado;
    } casos[] = {
        {"fits", {41, 131, 359, 567}, tela_1280, {41, 131}},
        {"right edge on the area's edge", {265, 107, 1015, 608}, tela_1280, {265, 107}},
        {"past the right edge", {317, 107, 1015, 608}, tela_1280, {265, 107}},
        {"past the bottom", {41, 600, 359, 567}, tela_1280, {41, 457}},
        {"left of and above the area", {-50, -20, 359, 567}, tela_1280, {0, 0}},
        {"under the panel", {41, 10, 359, 567}, abaixo_do_painel, {41, 32}},
        {"past the bottom, under the panel", {41, 300, 359, 567}, abaixo_do_painel, {41, 201}},
        {"on the second screen", {1280 + 317, 107, 1015, 608}, segunda_tela, {1280 + 9, 107}},
        {"larger than the area", {317, 107, 1015, 800}, abaixo_do_painel, {9, 32}},
        {"wider than the area", {317, 107, 1300, 608}, tela_1280, {0, 107}},
    };
    for (const auto& c : casos) {
        const Ponto p = lugar_na_area(c.janela, c.area);
        EXPECT_EQ(p.x, c.esperado.x) << c.caso;
        EXPECT_EQ(p.y, c.esperado.y) << c.caso;
    }
}
