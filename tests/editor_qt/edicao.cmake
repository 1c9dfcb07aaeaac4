korvel_qttest(test_edicao_janela SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_edicao_janela.cpp
  LIBS korvel_shell korvel_dialogos_roteiro)
