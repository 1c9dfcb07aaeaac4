korvel_gtest(test_operandos SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_operandos.cpp LIBS korvel_operandos)
