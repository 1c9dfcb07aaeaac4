korvel_gtest(test_common
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_cp1252.cpp ${CMAKE_CURRENT_LIST_DIR}/test_texto.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_gravacao.cpp ${CMAKE_CURRENT_LIST_DIR}/test_leitura.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_literal_c.cpp
  LIBS korvel_common)
korvel_gtest(test_lugar_janela SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_lugar_janela.cpp LIBS korvel_common)
