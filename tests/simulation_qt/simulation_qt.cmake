korvel_qttest(test_simulacao_qt
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_simulacao_qt.cpp
  LIBS korvel_simulation_qt korvel_dialogos_roteiro)
