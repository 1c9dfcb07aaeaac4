korvel_gtest(test_link_consultas SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_lista_consultas.cpp LIBS korvel_link)
