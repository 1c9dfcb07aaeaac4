# Generated firmware against the PC simulation on simavr; needs the harness (tools/simavr).
if(TARGET korvel_simavr)
  korvel_gtest(test_diferencial
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_diferencial.cpp ${CMAKE_CURRENT_LIST_DIR}/gerador.cpp
    LIBS korvel_compiler korvel_simulation korvel_firmware korvel_simavr)
  target_compile_definitions(test_diferencial PRIVATE KORVEL_FIRMWARE_MODELO="${PROJECT_SOURCE_DIR}/firmware/modelo")
endif()
