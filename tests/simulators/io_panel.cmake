korvel_gtest(test_io_panel
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_painel.cpp
  LIBS korvel_io_panel)

korvel_qttest(test_io_panel_qt
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_io_panel_qt.cpp
  LIBS korvel_io_panel_qt Qt6::Network)
if(TARGET test_io_panel_qt)
  target_compile_definitions(test_io_panel_qt PRIVATE KORVEL_ARTEFATOS="${PROJECT_BINARY_DIR}/artefatos")
endif()
