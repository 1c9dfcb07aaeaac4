korvel_gtest(test_editor_arquivo_ld
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_arquivo_ld.cpp ${CMAKE_CURRENT_LIST_DIR}/test_arquivo_ld_protegido.cpp
  LIBS korvel_editor korvel_simulation_tabelas)
