korvel_qttest(test_partida SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_partida.cpp LIBS korvel_shell korvel_dialogos_roteiro)
