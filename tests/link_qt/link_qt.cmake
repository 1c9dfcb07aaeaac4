korvel_qttest(test_porta_qt SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_porta_qt.cpp
  LIBS korvel_link_qt korvel_test_support)
korvel_qttest(test_dialogos_link SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_dialogos_link.cpp
  LIBS korvel_link_qt korvel_test_support korvel_dialogos_roteiro)
