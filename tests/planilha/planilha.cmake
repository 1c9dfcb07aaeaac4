korvel_gtest(test_planilha
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_planilha.cpp ${CMAKE_CURRENT_LIST_DIR}/test_arquivo_pcs.cpp
  LIBS korvel_planilha)
