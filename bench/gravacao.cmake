if(KORVEL_BUILD_GUI)
  korvel_bench(bench_gravacao SOURCES ${CMAKE_CURRENT_LIST_DIR}/gravacao.cpp
    LIBS korvel_gravacao korvel_link_qt korvel_controlador_virtual
    # A 16 KB download at 19200 baud takes more than a minute under the sanitizers.
    TEST_ARGS --imagem_pequena)
  # The controller's boot window and the line's pauses are real time: run it alone, or a loaded
  # machine starves the peer and the download fails for the machine's sake, not the code's.
  if(KORVEL_BUILD_TESTS)
    set_tests_properties(bench_gravacao PROPERTIES RUN_SERIAL TRUE)
  endif()
endif()
