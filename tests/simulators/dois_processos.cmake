if(KORVEL_BUILD_GUI)
  korvel_qttest(test_dois_processos
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_dois_processos.cpp
    LIBS korvel_shell korvel_compiler korvel_ddeclient korvel_dialogos_roteiro)
  add_dependencies(test_dois_processos io_panel)
  target_compile_definitions(test_dois_processos PRIVATE IO_PANEL="$<TARGET_FILE:io_panel>")
  set_tests_properties(test_dois_processos PROPERTIES TIMEOUT 400)
endif()
