korvel_gtest(test_editor_tokens SOURCES ${CMAKE_CURRENT_LIST_DIR}/tokens_test.cpp LIBS korvel_editor korvel_simulation_tabelas)
