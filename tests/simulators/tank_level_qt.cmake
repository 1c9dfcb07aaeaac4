korvel_qttest(test_tank_level_qt
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_tank_level_qt.cpp
  LIBS korvel_tank_level_qt Qt6::Network)
if(TARGET test_tank_level_qt)
  add_dependencies(test_tank_level_qt tank_level)
  target_compile_definitions(test_tank_level_qt PRIVATE
    TANK_LEVEL_DIR="$<TARGET_FILE_DIR:tank_level>" KORVEL_ARTEFATOS="${PROJECT_BINARY_DIR}/artefatos")
endif()
if(KORVEL_BUILD_GUI)
  korvel_qttest(test_dois_processos_nivel
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_dois_processos_nivel.cpp
    LIBS korvel_dois_processos)
  add_dependencies(test_dois_processos_nivel tank_level)
  target_compile_definitions(test_dois_processos_nivel PRIVATE TANK_LEVEL="$<TARGET_FILE:tank_level>")
  set_tests_properties(test_dois_processos_nivel PROPERTIES TIMEOUT 400)
endif()
