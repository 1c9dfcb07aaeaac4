korvel_gtest(test_ferramenta SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_ferramenta_falsa.cpp LIBS korvel_common)
if(KORVEL_BUILD_GUI)
  korvel_qttest(test_ferramenta_qt SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_ferramenta_qt.cpp LIBS korvel_common_qt korvel_test_support)
endif()
