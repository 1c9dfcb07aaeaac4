korvel_bench(bench_avaliador SOURCES ${CMAKE_CURRENT_LIST_DIR}/avaliador.cpp LIBS korvel_simulation)
