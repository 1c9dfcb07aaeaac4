korvel_gtest(test_editor_arquivo_ld
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/arquivo_ld_test.cpp ${CMAKE_CURRENT_LIST_DIR}/arquivo_ld_protegido.cpp
  LIBS korvel_editor korvel_simulation_tabelas)
