# Generated firmware against the PC simulation on simavr; needs the harness (tools/simavr).
if(TARGET korvel_simavr)
  # Chips (or model numbers) the random programs run on, each "name[:groups]"; each group is a test.
  set(KORVEL_DIFERENCIAL_CHIPS "atmega32:4,atmega8:1" CACHE STRING
    "Chips of the differential test, \"chip[:groups]\" separated by commas")
  add_library(korvel_diferencial STATIC
    ${CMAKE_CURRENT_LIST_DIR}/bancada.cpp ${CMAKE_CURRENT_LIST_DIR}/gerador.cpp)
  korvel_apply_options(korvel_diferencial)
  target_link_libraries(korvel_diferencial PUBLIC
    korvel_test_support korvel_compiler korvel_simulation korvel_firmware korvel_simavr)
  target_compile_definitions(korvel_diferencial PRIVATE
    KORVEL_FIRMWARE_MODELO="${PROJECT_SOURCE_DIR}/firmware/modelo")

  korvel_gtest(test_diferencial
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_diferencial.cpp
    LIBS korvel_diferencial)
  target_compile_definitions(test_diferencial PRIVATE KORVEL_DIFERENCIAL_CHIPS="${KORVEL_DIFERENCIAL_CHIPS}")

  # The rate memory M8 of the rate models: the tables the simulation is held to, on the chip.
  korvel_gtest(test_diferencial_taxa
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_taxa_contador.cpp
    LIBS korvel_diferencial)

  if(TARGET korvel_gravacao AND TARGET korvel_controlador_virtual)
    korvel_gtest(test_diferencial_gravacao
      SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_programa_sobre_outro.cpp
      LIBS korvel_diferencial korvel_gravacao korvel_controlador_virtual)
  endif()
  # The same through the main window and a pty.
  korvel_qttest(test_diferencial_gravacao_janela
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_programa_sobre_outro_janela.cpp
    LIBS korvel_diferencial korvel_shell korvel_controlador_virtual korvel_dialogos_roteiro korvel_common)
  if(TARGET test_diferencial_gravacao_janela)
    set_tests_properties(test_diferencial_gravacao_janela PROPERTIES TIMEOUT 300)
  endif()
endif()
