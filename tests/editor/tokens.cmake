korvel_gtest(test_editor_tokens SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_tokens.cpp LIBS korvel_editor korvel_simulation_tabelas)
