korvel_gtest(test_crate_sorter
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_planta_separacao.cpp
  LIBS korvel_crate_sorter)
