korvel_gtest(test_modelos SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_modelos.cpp LIBS korvel_modelos)
