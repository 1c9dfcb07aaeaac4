if(KORVEL_BUILD_GUI)
  korvel_bench(bench_gravacao SOURCES ${CMAKE_CURRENT_LIST_DIR}/gravacao.cpp
    LIBS korvel_gravacao korvel_link_qt korvel_controlador_virtual)
endif()
