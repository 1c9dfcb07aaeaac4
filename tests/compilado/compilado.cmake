korvel_gtest(test_compilado_hex SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_arquivo_hex.cpp LIBS korvel_compilado)
korvel_gtest(test_compilado_consultas SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_lista_consultas.cpp LIBS korvel_compilado)
