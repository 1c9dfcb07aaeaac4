korvel_gtest(test_hmi_linha_menu
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_linha_menu.cpp
  LIBS korvel_hmi)

korvel_gtest(test_hmi_arquivo_mmi
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_arquivo_mmi.cpp
  LIBS korvel_hmi)
