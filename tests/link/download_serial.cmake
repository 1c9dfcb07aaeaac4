korvel_gtest(test_link_download
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_download_serial.cpp
  LIBS korvel_link korvel_controlador_virtual)
