korvel_gtest(test_tank_level
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_planta_nivel.cpp ${CMAKE_CURRENT_LIST_DIR}/test_ajustes_dde.cpp
  LIBS korvel_tank_level)
