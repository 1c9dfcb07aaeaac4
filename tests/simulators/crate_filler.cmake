korvel_gtest(test_crate_filler
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_planta_enchimento.cpp
  LIBS korvel_crate_filler)
