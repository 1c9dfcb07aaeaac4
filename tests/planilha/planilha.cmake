korvel_gtest(test_planilha
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_planilha.cpp ${CMAKE_CURRENT_LIST_DIR}/test_arquivo_pcs.cpp
  LIBS korvel_planilha)

# The sheet's frames from a built program on simavr, when the harness is available.
if(TARGET korvel_simavr)
  korvel_gtest(test_planilha_quadros
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_quadros_avr.cpp
    LIBS korvel_planilha korvel_firmware korvel_simavr)
  target_compile_definitions(test_planilha_quadros PRIVATE
    KORVEL_FIRMWARE_MODELO="${PROJECT_SOURCE_DIR}/firmware/modelo")
endif()
