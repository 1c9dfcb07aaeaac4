korvel_qttest(test_partida SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_partida.cpp LIBS korvel_shell korvel_dialogos_roteiro)

# Draw, compile with the real firmware build, simulate: the main window end to end.
korvel_qttest(test_ponta_a_ponta SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_ponta_a_ponta.cpp
  LIBS korvel_shell korvel_firmware korvel_dialogos_roteiro)
if(TARGET test_ponta_a_ponta)
  target_compile_definitions(test_ponta_a_ponta PRIVATE
    KORVEL_FIRMWARE_MODELO="${PROJECT_SOURCE_DIR}/firmware/modelo")
  set_tests_properties(test_ponta_a_ponta PROPERTIES TIMEOUT 600)
endif()
korvel_qttest(test_traducoes SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_traducoes.cpp LIBS korvel_shell)
korvel_qttest(test_janela_ativa SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_janela_ativa.cpp LIBS korvel_shell)
