korvel_gtest(test_controlador_virtual
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_controlador_virtual.cpp
  LIBS korvel_controlador_virtual)
korvel_gtest(test_controlador_virtual_pty
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_controlador_virtual_pty.cpp
  LIBS korvel_controlador_virtual korvel_common)
