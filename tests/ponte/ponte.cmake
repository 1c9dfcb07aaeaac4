korvel_gtest(test_ponte_quadro
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_quadro.cpp ${CMAKE_CURRENT_LIST_DIR}/test_local.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_conversa_servidor.cpp ${CMAKE_CURRENT_LIST_DIR}/test_conversa_cliente.cpp
  LIBS korvel_ponte)

if(KORVEL_BUILD_GUI)
  korvel_qttest(test_ponte_conversa
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_conversa.cpp
    LIBS korvel_ponte_qt Qt6::Network)
  add_dependencies(test_ponte_conversa ponte_cliente_teste)
  target_compile_definitions(test_ponte_conversa PRIVATE
    PONTE_CLIENTE_TESTE="$<TARGET_FILE:ponte_cliente_teste>")
endif()
