#pragma once
// The "&Simulações" menu's actions: each starts its simulator program, detached, with no shell and
// no arguments, and returns at once.

#include "ide/simulation/lancador.h"

#include <filesystem>
#include <functional>

class QWidget;

namespace korvel::simulation::qt {

// Starts the entry's program from dir_inicial / "simuladores_processo". False when it could not
// start (missing file or folder, not executable); the menu does not report it.
bool abre_simulador(const std::filesystem::path& dir_inicial, const EntradaSimulador& e);

// Connects the menu actions found by design name among the window's children. `dir_inicial` is
// read at each click: it is known only once the window has first shown.
void liga_menu_simulacoes(QWidget& janela, std::function<std::filesystem::path()> dir_inicial);

} // namespace korvel::simulation::qt
