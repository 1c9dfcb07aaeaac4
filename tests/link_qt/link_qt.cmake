korvel_qttest(test_porta_qt SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_porta_qt.cpp
  LIBS korvel_link_qt korvel_test_support)
korvel_qttest(test_dialogos_link SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_dialogos_link.cpp
  LIBS korvel_link_qt korvel_test_support korvel_dialogos_roteiro)
if(TARGET korvel_controlador_virtual)
  korvel_qttest(test_sonda_pty SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_sonda_pty.cpp
    LIBS korvel_link_qt korvel_test_support korvel_dialogos_roteiro korvel_controlador_virtual)
endif()
if(TARGET korvel_controlador_virtual)
  korvel_qttest(test_depuracao_janela SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_depuracao_janela.cpp
    LIBS korvel_shell korvel_test_support korvel_dialogos_roteiro korvel_controlador_virtual)
endif()
# Writing a program through the real main window, against the virtual controller on a pty.
korvel_qttest(test_gravacao_janela SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_gravacao_janela.cpp
  LIBS korvel_shell korvel_controlador_virtual korvel_dialogos_roteiro korvel_common)
if(TARGET test_gravacao_janela)
  set_tests_properties(test_gravacao_janela PROPERTIES TIMEOUT 300)
endif()
# "Depuração" against the compiled program running on the simulated chip inside the virtual controller.
if(TARGET korvel_controlador_virtual AND TARGET korvel_simavr)
  korvel_qttest(test_depuracao_simavr SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_depuracao_simavr.cpp
    LIBS korvel_shell korvel_firmware korvel_test_support korvel_dialogos_roteiro korvel_controlador_virtual)
  if(TARGET test_depuracao_simavr)
    target_compile_definitions(test_depuracao_simavr PRIVATE
      KORVEL_FIRMWARE_MODELO="${PROJECT_SOURCE_DIR}/firmware/modelo")
    set_tests_properties(test_depuracao_simavr PROPERTIES TIMEOUT 600)
  endif()
endif()
# The mark of a write in progress through a closed window, a killed Korvel1 (this test run again as a
# child process), a killed avrdude and two windows on one folder.
korvel_qttest(test_marca_gravacao_janela SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_marca_gravacao_janela.cpp
  LIBS korvel_shell korvel_controlador_virtual korvel_dialogos_roteiro korvel_common)
if(TARGET test_marca_gravacao_janela)
  set_tests_properties(test_marca_gravacao_janela PROPERTIES TIMEOUT 300)
endif()
