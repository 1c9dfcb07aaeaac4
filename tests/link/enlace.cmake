korvel_gtest(test_link_enlace SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_enlace.cpp LIBS korvel_link)
korvel_gtest(test_link_sonda SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_sonda.cpp LIBS korvel_link)
korvel_gtest(test_link_porta SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_arquivo_porta.cpp ${CMAKE_CURRENT_LIST_DIR}/test_portas.cpp
  LIBS korvel_link)
korvel_gtest(test_link_depuracao SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_depuracao.cpp LIBS korvel_link)
korvel_gtest(test_link_modbus SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_modbus.cpp LIBS korvel_link)
korvel_gtest(test_link_marca_gravacao SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_marca_gravacao.cpp LIBS korvel_link)
korvel_gtest(test_link_dono_porta
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_dono_porta.cpp
  LIBS korvel_gravacao)
