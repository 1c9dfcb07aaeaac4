korvel_bench(bench_compilador SOURCES ${CMAKE_CURRENT_LIST_DIR}/compilador.cpp LIBS korvel_compiler)
