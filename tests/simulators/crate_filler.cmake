korvel_gtest(test_crate_filler
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_planta_enchimento.cpp
  LIBS korvel_crate_filler)

korvel_qttest(test_crate_filler_qt
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_crate_filler_qt.cpp
  LIBS korvel_crate_filler_qt Qt6::Network)
if(TARGET test_crate_filler_qt)
  add_dependencies(test_crate_filler_qt figuras_simuladores)
  target_compile_definitions(test_crate_filler_qt PRIVATE
    KORVEL_ARTEFATOS="${PROJECT_BINARY_DIR}/artefatos"
    KORVEL_PASTA_CRATE_FILLER="${PROJECT_BINARY_DIR}/simulators/crate_filler")
endif()
if(KORVEL_BUILD_GUI)
  korvel_qttest(test_dois_processos_enchimento
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_dois_processos_enchimento.cpp
    LIBS korvel_dois_processos)
  add_dependencies(test_dois_processos_enchimento crate_filler figuras_simuladores)
  target_compile_definitions(test_dois_processos_enchimento PRIVATE
    CRATE_FILLER="$<TARGET_FILE:crate_filler>"
    CRATE_FILLER_FIGURAS="${PROJECT_BINARY_DIR}/simulators/crate_filler/figuras_sis_enchimento")
  set_tests_properties(test_dois_processos_enchimento PROPERTIES TIMEOUT 400)
endif()
