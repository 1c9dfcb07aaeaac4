#pragma once
// The program's shared state, in one place for the whole run. The windows get it by reference.

#include "ide/editor/cursor.h"
#include "ide/editor/live_view.h"
#include "ide/editor/programa.h"
#include "ide/link/respostas_depuracao.h"
#include "ide/simulation/monitor_memorias.h"
#include "ide/simulation/porta_tabelas.h"
#include "ide/simulation/tabelas.h"
#include "ide/simulation/varredura.h"

#include <filesystem>
#include <string>

namespace korvel::shell {

struct EstadoPrograma {
    editor::LadderProgram programa;
    editor::LiveView vista;
    editor::Cursor cursor;
    simulation::TabelasSimulacao tabelas;
    // The editor reaches the tables only through this port.
    simulation::PortaTabelas porta_simulacao{tabelas};
    // The memory monitor's fields: the one road of the scan, the pokes and the user into `mem_m`.
    // The live tables of online debugging, filled from the controller's replies.
    link::TabelasDepuracao tabelas_depuracao;
    bool depurando = false;
    simulation::MonitorMemorias monitor{tabelas, [this] { return depurando; }};
    // Where the scan publishes "enviadde": the bridge, from its creation at start-up to the close.
    simulation::SaidaPublicacao* saida_dde = nullptr;

    // The start-up directory, taken twice: the file dialogs return to `dir_inicial`; `dir_base` is the
    // base of the firmware folders.
    std::filesystem::path dir_inicial;
    std::filesystem::path dir_base;

    int passo_progresso = 0;
    int modelo_compilado = 0; // 100 until the first compile
    bool simulando = false;
    std::string nome_porta = "ttyS0"; // as read from "config.prx" at start-up; the port holds the live one
    int ticks_abertura = 0;           // start-up ticks; never reset
};

} // namespace korvel::shell
