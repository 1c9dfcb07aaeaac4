// The simulator menu's entries and the paths they start.

#include "ide/simulation/lancador.h"

#include <gtest/gtest.h>

#include <string>

using namespace korvel::simulation;

// The table is compared index by index, so moving or adding an entry changes every later acao
// checked here.
TEST(Lancador, EntriesFollowTheMenuOrder) {
    const char* acoes[] = {"abre_crate_filler", "abre_tank_level", "abre_crate_sorter", "abre_io_panel",
                           "Action2",           "Action3",         "Action4",           "Action5"};
    ASSERT_EQ(entradas_simuladores.size(), std::size(acoes));
    for (std::size_t i = 0; i < std::size(acoes); ++i)
        EXPECT_STREQ(entradas_simuladores[i].acao, acoes[i]);
    // Titles are compared with their '&' characters exactly as stored.
    EXPECT_STREQ(entradas_simuladores[1].titulo, "A&bre tank_level");
    EXPECT_STREQ(entradas_simuladores[4].titulo, "Abre &Simulação Semáforo");
}

// The program path is the start folder, then "simuladores_processo", then the entry's program
// name.
TEST(Lancador, ProgramPathLiesUnderTheStartFolder) {
    const auto e = entrada_da_acao("abre_tank_level");
    ASSERT_TRUE(e);
    EXPECT_EQ(caminho_simulador("/home/u/korvel", *e),
              std::filesystem::path("/home/u/korvel/simuladores_processo/tank_level"));
    EXPECT_EQ(caminho_simulador("/x", *entrada_da_acao("Action5")).filename(), "crane_rig");
    // entrada_da_acao gives an empty result for an action with no entry, the empty string
    // included, so callers test it before dereferencing.
    EXPECT_FALSE(entrada_da_acao("Action1"));
    EXPECT_FALSE(entrada_da_acao(""));
}
