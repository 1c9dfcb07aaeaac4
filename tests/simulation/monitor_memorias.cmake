korvel_gtest(test_simulation_monitor_memorias
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_monitor_memorias.cpp
  LIBS korvel_simulation)
