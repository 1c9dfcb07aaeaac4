korvel_gtest(test_link_download
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_download_serial.cpp
  LIBS korvel_link korvel_controlador_virtual)
korvel_gtest(test_link_conecta_grava
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_conecta_grava.cpp
  LIBS korvel_gravacao korvel_controlador_virtual)
korvel_gtest(test_link_recupera_firmware
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_recupera_firmware.cpp
  LIBS korvel_gravacao korvel_controlador_virtual)
if(TARGET korvel_simavr)
  korvel_gtest(test_link_conecta_grava_simavr
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_conecta_grava_simavr.cpp
    LIBS korvel_gravacao korvel_controlador_virtual korvel_firmware)
  target_compile_definitions(test_link_conecta_grava_simavr PRIVATE
    KORVEL_FIRMWARE_MODELO="${PROJECT_SOURCE_DIR}/firmware/modelo")
endif()
