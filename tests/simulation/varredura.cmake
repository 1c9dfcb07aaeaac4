korvel_gtest(test_simulation_varredura
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_varredura.cpp
  LIBS korvel_simulation)

korvel_gtest(test_simulation_taxa_contador
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_taxa_contador.cpp
  LIBS korvel_simulation)
