korvel_gtest(test_comentario SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_comentario.cpp LIBS korvel_editor)
korvel_qttest(test_grade SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_grade.cpp LIBS korvel_editor_qt korvel_simulation_tabelas)
korvel_qttest(test_janela_status SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_janela_status.cpp LIBS korvel_editor_qt)
