// Building the grid and painting one visible page of it (the frame's 473×521 window), empty and full.

#include "ide/editor/qt/grade.h"
#include "ide/simulation/porta_tabelas.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdlib>

using namespace korvel::editor;

namespace {

// Creates one QApplication on first call and returns it afterwards. argc and argv are static
// because the application keeps referring to them after construction.
QApplication& aplicacao() {
    static int argc = 1;
    static char nome[] = "bench_grade";
    static char* argv[] = {nome, nullptr};
    static QApplication* app = [] {
        // Must be set before the QApplication is built, since the platform plugin is chosen then;
        // offscreen lets painting run without a display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

// A page where every cell holds something, with markers and links, the worst case for painting.
void preenche(LadderProgram& p, LiveView& v) {
    // Row r takes saidas[r % 6], so row 6 gets B and row 7 gets TON.
    const TTipoElemento saidas[] = {TTipoElemento::B, TTipoElemento::TON, TTipoElemento::CNT,
                                    TTipoElemento::S, TTipoElemento::RE,  TTipoElemento::MOV};
    for (int r = 1; r <= num_linhas; ++r) {
        for (int c = 1; c <= 6; ++c) {
            Celula& cel = p.celula(c, r);
            cel.tipo = (c + r) % 2 ? TTipoElemento::NA : TTipoElemento::NF;
            cel.operando = std::string{'I', static_cast<char>('0' + c)};
            // A vertical link in column 1 on every third row, and a marker on every even row.
            cel.ligacao_vertical = c == 1 && r % 3 == 0;
            v.marcador(c, r) = r % 2 == 0;
        }
        Celula& saida = p.celula(7, r);
        saida.tipo = saidas[r % 6];
        saida.operando = "Q1";
        saida.parametros[param::preset] = "PT 100";
    }
}

// porta is declared after tabelas because it is built from it, and members initialise in
// declaration order.
struct Fixture {
    LadderProgram programa;
    LiveView vista;
    Cursor cursor;
    korvel::simulation::TabelasSimulacao tabelas;
    korvel::simulation::PortaTabelas porta{tabelas};
};

// Each iteration builds a fresh fixture and frame, so construction, sizing, SpeedButton1Click and
// cria_editores are all timed.
void BM_monta_grade(benchmark::State& state) {
    aplicacao();
    for (auto _ : state) {
        Fixture f;
        qt::TFrame2 frame(f.programa, f.vista, f.cursor, f.porta);
        frame.resize(473, 521);
        frame.SpeedButton1Click();
        frame.cria_editores();
        benchmark::DoNotOptimize(frame.montada());
    }
}
BENCHMARK(BM_monta_grade)->Unit(benchmark::kMicrosecond);

void BM_pinta_pagina(benchmark::State& state) {
    aplicacao();
    Fixture f;
    // A nonzero argument ("cheia") fills the program; zero paints an empty one.
    if (state.range(0)) preenche(f.programa, f.vista);
    qt::TFrame2 frame(f.programa, f.vista, f.cursor, f.porta);
    frame.resize(473, 521);
    frame.SpeedButton1Click();
    QImage img(440, 521, QImage::Format_RGB32);
    // 82 * 170 gives 13940 pixels down. The painter is shifted up by that amount, so the rectangle
    // starting there lands at row 0 of the image.
    const int topo = 82 * 170; // a page in the middle of the program
    for (auto _ : state) {
        QPainter p(&img);
        p.translate(0, -topo);
        frame.pinta(p, QRect(0, topo, 440, 521));
        // Ends painting before the image's bits are read.
        p.end();
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_pinta_pagina)->Arg(0)->Arg(1)->ArgName("cheia")->Unit(benchmark::kMicrosecond);

} // namespace
