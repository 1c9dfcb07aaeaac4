korvel_gtest(test_editor_edicao
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/edicao_paleta.cpp
  LIBS korvel_editor)
