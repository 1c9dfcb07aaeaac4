korvel_qttest(test_arquivo_janela SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_arquivo_janela.cpp
  LIBS korvel_shell korvel_dialogos_roteiro)
