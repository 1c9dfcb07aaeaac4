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
# Boxes that end an action, from a tool's end or a reply, against the virtual controller on a pty.
if(TARGET korvel_controlador_virtual)
  korvel_qttest(test_fim_de_acao SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_fim_de_acao.cpp
    LIBS korvel_shell korvel_controlador_virtual)
endif()
# Window places on two screen sizes: the same test, each run on an offscreen screen of its own.
if(KORVEL_BUILD_GUI)
  add_executable(test_lugar_janelas ${CMAKE_CURRENT_LIST_DIR}/test_lugar_janelas.cpp)
  korvel_apply_options(test_lugar_janelas)
  target_link_libraries(test_lugar_janelas PRIVATE Qt6::Test Qt6::Widgets korvel_shell korvel_dialogos_roteiro)
  foreach(tela 1280x1024 1024x768)
    add_test(NAME test_lugar_janelas_${tela} COMMAND test_lugar_janelas)
    set_tests_properties(test_lugar_janelas_${tela} PROPERTIES ENVIRONMENT
      "QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_CURRENT_LIST_DIR}/tela_${tela}.json;QT_QPA_FONTDIR=/usr/share/fonts/truetype/dejavu;ASAN_OPTIONS=detect_leaks=0")
  endforeach()
endif()
