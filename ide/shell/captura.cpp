// korvel1_captura <saida.png> [--exemplo]: builds the main window as the program does, runs the
// start-up at once and saves a picture of it. With --exemplo the grid holds a few rungs with every
// kind of element, some markers lit, so the drawing can be looked at.

#include "ide/editor/qt/dialogos_qt.h"
#include "ide/shell/partida.h"

#include <QApplication>
#include <QPixmap>

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

using korvel::editor::Celula;
using korvel::editor::TTipoElemento;
namespace param = korvel::editor::param;

// Fills the program with sample rungs using the grid's column-then-row addressing, with rows
// running from 1 to 8.
void exemplo(korvel::shell::EstadoPrograma& e) {
    auto& p = e.programa;
    // Sets a cell's kind and operand and returns it, so parameters or the vertical link can be set
    // in the same statement.
    auto poe = [&](int c, int r, TTipoElemento t, const char* op) -> Celula& {
        Celula& cel = p.celula(c, r);
        cel.tipo = t;
        cel.operando = op;
        return cel;
    };
    p.rotulo_linha(1) = "Partida do motor";
    poe(1, 1, TTipoElemento::NA, "I1");
    poe(2, 1, TTipoElemento::NF, "I2");
    poe(3, 1, TTipoElemento::H, "");
    poe(4, 1, TTipoElemento::H, "");
    poe(5, 1, TTipoElemento::H, "");
    poe(6, 1, TTipoElemento::H, "");
    poe(7, 1, TTipoElemento::B, "Q1");
    // Row 2 is a branch under row 1. Its vertical link flag is set on cell (1,1) and cleared on
    // (1,2), and rung 2 gets no label.
    poe(1, 2, TTipoElemento::NA, "Q1").ligacao_vertical = false;
    p.celula(1, 1).ligacao_vertical = true;
    p.rotulo_linha(2).clear();
    poe(1, 3, TTipoElemento::NA, "Q1");
    for (int c = 2; c <= 6; ++c)
        poe(c, 3, TTipoElemento::H, "");
    // Only the preset parameter is written here; the timer's other parameters keep their values.
    poe(7, 3, TTipoElemento::TON, "T1").parametros[param::preset] = "PT 50";
    poe(1, 4, TTipoElemento::NA, "T1");
    for (int c = 2; c <= 6; ++c)
        poe(c, 4, TTipoElemento::H, "");
    poe(7, 4, TTipoElemento::CNT, "C1").parametros[param::preset] = "CP 10";
    poe(1, 5, TTipoElemento::NA, "R1");
    poe(2, 5, TTipoElemento::H, "");
    {
        Celula& comp = poe(3, 5, TTipoElemento::COMP, "COMP");
        comp.parametros[param::comp_p1] = "M1";
        comp.parametros[param::comp_op] = ">";
        comp.parametros[param::comp_p3] = "K10";
    }
    for (int c = 4; c <= 6; ++c)
        poe(c, 5, TTipoElemento::H, "");
    poe(7, 5, TTipoElemento::S, "R2");
    poe(1, 6, TTipoElemento::NA, "I3");
    for (int c = 2; c <= 6; ++c)
        poe(c, 6, TTipoElemento::H, "");
    poe(7, 6, TTipoElemento::RE, "R2");
    poe(1, 7, TTipoElemento::NA, "I4");
    {
        Celula& mat = poe(2, 7, TTipoElemento::MAT, "MAT");
        // Replaces the whole parameter list with five entries instead of writing single indices.
        mat.parametros = {"M1", "+", "K1", "=", "M1"};
    }
    for (int c = 3; c <= 6; ++c)
        poe(c, 7, TTipoElemento::H, "");
    poe(7, 7, TTipoElemento::FMAT, "FMAT");
    poe(1, 8, TTipoElemento::NA, "I5");
    for (int c = 2; c <= 6; ++c)
        poe(c, 8, TTipoElemento::H, "");
    {
        Celula& mov = poe(7, 8, TTipoElemento::MOV, "MOV");
        mov.parametros[param::mov_p1] = "M1";
        mov.parametros[param::mov_p2] = "M2";
    }
    // Lights three markers in the view: I1 and the Q1 coil on row 1, and the Q1 contact on the
    // branch.
    e.vista.marcador(1, 1) = true;
    e.vista.marcador(7, 1) = true;
    e.vista.marcador(1, 2) = true;
    // Gives texto_at entry 3 a text so it also shows in the picture.
    e.vista.texto_at[3] = "AT 12";
}

} // namespace

int main(int argc, char** argv) {
    // Without an output path it prints the usage and exits with 2, before any Qt object is made.
    if (argc < 2) {
        std::fprintf(stderr, "uso: korvel1_captura <saida.png> [--exemplo]\n");
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvel1"));
    korvel::editor::qt::DialogosQt dialogos;
    // Empty steps and a 0 ms interval: default port reading and model table, no DDE bridge, no
    // cria_avaliador or nomeia_variaveis, and no translations.
    korvel::shell::Partida partida(dialogos, std::filesystem::current_path(), {}, 0);
    partida.inicia();
    // The ticks are driven by direct calls instead of the event loop. The third one stops the
    // timer and runs Button5Click, so the grid is built before the grab.
    for (int i = 0; i < korvel::shell::Partida::ticks_para_montar; ++i)
        partida.Timer7Timer();
    // The sample is drawn only after the grid exists, and the cursor is left on the TON cell at
    // column 7, row 3.
    if (argc > 2 && std::strcmp(argv[2], "--exemplo") == 0) {
        exemplo(partida.estado());
        partida.form1().Frame21()->move_cursor(7, 3);
    }
    // Pending events are handled so the latest layout and state are in place before the grab.
    QApplication::processEvents();
    // Only the main window is captured; form10 has already been hidden by Button5Click.
    const QPixmap imagem = partida.form1().grab();
    // A failed save reports the path on stderr and exits with 1.
    if (!imagem.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "korvel1_captura: não foi possível gravar %s\n", argv[1]);
        return 1;
    }
    return 0;
}
