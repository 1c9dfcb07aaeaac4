if(KORVEL_BUILD_GUI)
  korvel_qttest(test_simulation_ponte
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_ponte_itens.cpp
    LIBS korvel_simulation_qt korvel_compiler Qt6::Network)
  add_dependencies(test_simulation_ponte ponte_cliente_teste)
  target_compile_definitions(test_simulation_ponte PRIVATE
    PONTE_CLIENTE_TESTE="$<TARGET_FILE:ponte_cliente_teste>")
endif()

if(KORVEL_BUILD_GUI)
  korvel_qttest(test_simulation_ponte_menu
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_ponte_menu.cpp
    LIBS korvel_shell korvel_dialogos_roteiro)
endif()
