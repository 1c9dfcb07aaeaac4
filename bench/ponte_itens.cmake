if(KORVEL_BUILD_GUI)
  korvel_bench(bench_ponte_itens SOURCES ${CMAKE_CURRENT_LIST_DIR}/ponte_itens.cpp
    LIBS korvel_simulation_qt korvel_compiler Qt6::Network)
endif()
