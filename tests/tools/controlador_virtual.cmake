korvel_gtest(test_controlador_virtual
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_controlador_virtual.cpp
  LIBS korvel_controlador_virtual)
korvel_gtest(test_controlador_virtual_pty
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_controlador_virtual_pty.cpp
  LIBS korvel_controlador_virtual korvel_common)
if(TARGET korvel_simavr)
  korvel_gtest(test_controlador_virtual_simavr
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_controlador_virtual_simavr.cpp
    LIBS korvel_controlador_virtual korvel_firmware korvel_common)
  target_compile_definitions(test_controlador_virtual_simavr PRIVATE
    KORVEL_FIRMWARE_MODELO="${PROJECT_SOURCE_DIR}/firmware/modelo")
endif()
