korvel_gtest(test_simulation_itens
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_itens_dde.cpp ${CMAKE_CURRENT_LIST_DIR}/test_itens_lancador.cpp
  LIBS korvel_simulation)
