korvel_gtest(test_firmware_pastas
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_pastas.cpp
  LIBS korvel_firmware)
target_compile_definitions(test_firmware_pastas PRIVATE
  KORVEL_FIRMWARE_MODELO="${PROJECT_SOURCE_DIR}/firmware/modelo")

korvel_gtest(test_firmware_montagem
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_montagem.cpp
  LIBS korvel_firmware korvel_compiler)
target_compile_definitions(test_firmware_montagem PRIVATE
  KORVEL_FIRMWARE_MODELO="${PROJECT_SOURCE_DIR}/firmware/modelo"
  KORVEL_FIRMWARE_AMOSTRAS="${CMAKE_CURRENT_LIST_DIR}/amostras")

# Runs built images on simavr when its library is installed.
find_path(KORVEL_SIMAVR_INCLUDE sim_avr.h PATH_SUFFIXES simavr)
find_library(KORVEL_SIMAVR_LIB simavr)
find_library(KORVEL_LIBELF elf)
if(KORVEL_SIMAVR_INCLUDE AND KORVEL_SIMAVR_LIB AND KORVEL_LIBELF)
  korvel_gtest(test_firmware_varredura
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_varredura.cpp
    LIBS korvel_firmware ${KORVEL_SIMAVR_LIB} ${KORVEL_LIBELF})
  target_include_directories(test_firmware_varredura SYSTEM PRIVATE ${KORVEL_SIMAVR_INCLUDE})
  target_compile_definitions(test_firmware_varredura PRIVATE
    KORVEL_FIRMWARE_MODELO="${PROJECT_SOURCE_DIR}/firmware/modelo")
else()
  message(STATUS "simavr library not found: the firmware scan is not run in tests")
endif()
