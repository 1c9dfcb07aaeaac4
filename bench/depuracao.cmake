if(KORVEL_BUILD_GUI AND TARGET korvel_controlador_virtual)
  korvel_bench(bench_depuracao SOURCES ${CMAKE_CURRENT_LIST_DIR}/depuracao.cpp
    LIBS korvel_link_qt korvel_controlador_virtual)
endif()
