korvel_gtest(test_editor_edicao
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/test_edicao_paleta.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_edicao_teclas.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_edicao_operandos.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_edicao_filtro.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_edicao_aleatorio.cpp
  LIBS korvel_editor korvel_simulation_tabelas)
