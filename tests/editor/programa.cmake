korvel_gtest(test_editor_programa SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_programa.cpp LIBS korvel_editor)
