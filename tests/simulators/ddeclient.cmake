korvel_gtest(test_ddeclient
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_leitura.cpp ${CMAKE_CURRENT_LIST_DIR}/test_ligacao.cpp
  LIBS korvel_ddeclient)

korvel_qttest(test_ddeclient_qt
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_simulador_qt.cpp
  LIBS korvel_ddeclient_qt Qt6::Network)

# A simulator program started with a hook script that is no plain file.
if(KORVEL_BUILD_GUI)
  korvel_gtest(test_ddeclient_gancho
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_gancho.cpp
    LIBS korvel_ddeclient)
  add_dependencies(test_ddeclient_gancho io_panel)
  target_compile_definitions(test_ddeclient_gancho PRIVATE IO_PANEL="$<TARGET_FILE:io_panel>")
endif()
