if(KORVEL_BUILD_GUI)
  # Korvel1 and a simulator program as two processes: the set-up every such test shares.
  add_library(korvel_dois_processos STATIC ${CMAKE_CURRENT_LIST_DIR}/dois_processos.cpp)
  korvel_apply_options(korvel_dois_processos)
  target_link_libraries(korvel_dois_processos PUBLIC korvel_shell korvel_compiler korvel_ddeclient
    korvel_dialogos_roteiro)

  korvel_qttest(test_dois_processos
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_dois_processos.cpp
    LIBS korvel_dois_processos)
  add_dependencies(test_dois_processos io_panel)
  target_compile_definitions(test_dois_processos PRIVATE IO_PANEL="$<TARGET_FILE:io_panel>")
  set_tests_properties(test_dois_processos PROPERTIES TIMEOUT 400)
endif()
