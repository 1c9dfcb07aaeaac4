korvel_gtest(test_editor_edicao
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/edicao_paleta.cpp
    ${CMAKE_CURRENT_LIST_DIR}/edicao_teclas.cpp
    ${CMAKE_CURRENT_LIST_DIR}/edicao_operandos.cpp
    ${CMAKE_CURRENT_LIST_DIR}/edicao_filtro.cpp
    ${CMAKE_CURRENT_LIST_DIR}/edicao_aleatorio.cpp
  LIBS korvel_editor korvel_simulation_tabelas)
