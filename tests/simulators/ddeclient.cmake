korvel_gtest(test_ddeclient
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_leitura.cpp ${CMAKE_CURRENT_LIST_DIR}/test_ligacao.cpp
  LIBS korvel_ddeclient)

korvel_qttest(test_ddeclient_qt
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_simulador_qt.cpp
  LIBS korvel_ddeclient_qt Qt6::Network)
