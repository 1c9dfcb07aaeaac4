#pragma once
// The "&Simulações" menu: each entry starts one simulator program from the folder
// "simuladores_processo" under the start-up directory, passes it nothing and never waits for it.

#include <array>
#include <filesystem>
#include <optional>
#include <string_view>

namespace korvel::simulation {

inline constexpr const char* pasta_simuladores = "simuladores_processo";

struct EntradaSimulador {
    const char* acao;     // the menu action's design name
    const char* titulo;   // the menu caption, "&" before the accelerator
    const char* programa; // the program file in pasta_simuladores
};

// Menu order; each program is the executable file of that name in pasta_simuladores.
inline constexpr std::array<EntradaSimulador, 8> entradas_simuladores{{
    {"abre_crate_filler", "&Abre crate_filler", "crate_filler"},
    {"abre_tank_level", "A&bre tank_level", "tank_level"},
    {"abre_crate_sorter", "Ab&re separador de caixas", "crate_sorter"},
    {"abre_io_panel", "Abr&e simulador I/O KTRV1", "io_panel"},
    {"Action2", "Abre &Simulação Semáforo", "traffic_lights"},
    {"Action3", "Abre &dosing_unit", "dosing_unit"},
    {"Action4", "Abre E&nchimento de Garrafas", "bottle_filler"},
    {"Action5", "Abre crane_rig", "crane_rig"},
}};

// The entry of a menu action, by its design name.
std::optional<EntradaSimulador> entrada_da_acao(std::string_view acao);

// dir_inicial / "simuladores_processo" / programa.
std::filesystem::path caminho_simulador(const std::filesystem::path& dir_inicial, const EntradaSimulador& e);

} // namespace korvel::simulation
