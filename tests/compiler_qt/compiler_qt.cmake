# "Compila" on the real main window, with the real tools when they are installed.
korvel_qttest(test_compilacao_qt
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_compilacao_qt.cpp
  LIBS korvel_compiler_qt korvel_shell korvel_firmware korvel_dialogos_roteiro)
if(TARGET test_compilacao_qt)
  target_compile_definitions(test_compilacao_qt PRIVATE
    KORVEL_FIRMWARE_MODELO="${PROJECT_SOURCE_DIR}/firmware/modelo")
  # Real builds of several models under the sanitizers take a while.
  set_tests_properties(test_compilacao_qt PROPERTIES TIMEOUT 900)
endif()
