# The compile driver with scripted tool runs, and the tool-run argument lists.
korvel_gtest(test_driver
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_driver.cpp
  LIBS korvel_compilacao)
