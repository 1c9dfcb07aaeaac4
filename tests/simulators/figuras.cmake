korvel_qttest(test_figuras_simuladores
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_figuras.cpp
  LIBS korvel_figuras)
if(TARGET test_figuras_simuladores)
  add_dependencies(test_figuras_simuladores gera_figuras)
  target_compile_definitions(test_figuras_simuladores PRIVATE GERA_FIGURAS="$<TARGET_FILE:gera_figuras>")
endif()
