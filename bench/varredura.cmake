korvel_bench(bench_varredura SOURCES ${CMAKE_CURRENT_LIST_DIR}/varredura.cpp LIBS korvel_simulation)
