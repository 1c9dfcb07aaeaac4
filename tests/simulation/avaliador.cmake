korvel_gtest(test_simulation_avaliador
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_avaliador.cpp
  LIBS korvel_simulation)
