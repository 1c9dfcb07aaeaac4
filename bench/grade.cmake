if(KORVEL_BUILD_GUI)
  korvel_bench(bench_grade SOURCES ${CMAKE_CURRENT_LIST_DIR}/grade.cpp LIBS korvel_editor_qt korvel_simulation_tabelas)
endif()
