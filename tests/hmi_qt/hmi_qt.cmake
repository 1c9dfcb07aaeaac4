# The menu designer window on the offscreen platform.
korvel_qttest(test_form7
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_form7.cpp
  LIBS korvel_hmi_qt korvel_dialogos_roteiro korvel_test_support)
