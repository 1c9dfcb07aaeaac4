korvel_gtest(test_link_hex SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_arquivo_hex.cpp LIBS korvel_link)
