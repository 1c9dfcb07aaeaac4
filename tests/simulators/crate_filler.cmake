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
