korvel_gtest(test_reducao SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_reducao.cpp LIBS korvel_compiler)
