korvel_gtest(test_reducao SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_reducao.cpp LIBS korvel_compiler)
korvel_gtest(test_gerador_c SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_gerador_c.cpp LIBS korvel_compiler)
target_compile_definitions(test_gerador_c PRIVATE KORVEL_FIRMWARE_TESTE="${CMAKE_CURRENT_LIST_DIR}/firmware_teste")
korvel_gtest(test_propriedade SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_propriedade.cpp LIBS korvel_compiler)
