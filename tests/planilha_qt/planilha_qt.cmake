# The communication sheet window on the offscreen platform.
korvel_qttest(test_form8
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_form8.cpp
  LIBS korvel_planilha_qt korvel_dialogos_roteiro korvel_test_support)
