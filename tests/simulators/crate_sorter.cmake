korvel_gtest(test_crate_sorter
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_planta_separacao.cpp
  LIBS korvel_crate_sorter)

korvel_qttest(test_crate_sorter_qt
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_crate_sorter_qt.cpp
  LIBS korvel_crate_sorter_qt korvel_ponte_qt Qt6::Network)
if(TARGET test_crate_sorter_qt)
  add_dependencies(test_crate_sorter_qt figuras_simuladores)
  target_compile_definitions(test_crate_sorter_qt PRIVATE
    PASTA_FIGURAS="${PROJECT_BINARY_DIR}/simulators/crate_sorter"
    KORVEL_ARTEFATOS="${PROJECT_BINARY_DIR}/artefatos")
endif()
if(KORVEL_BUILD_GUI)
  korvel_qttest(test_dois_processos_separacao
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_dois_processos_separacao.cpp
    LIBS korvel_dois_processos)
  add_dependencies(test_dois_processos_separacao crate_sorter)
  target_compile_definitions(test_dois_processos_separacao PRIVATE CRATE_SORTER="$<TARGET_FILE:crate_sorter>")
  set_tests_properties(test_dois_processos_separacao PROPERTIES TIMEOUT 400)
endif()
