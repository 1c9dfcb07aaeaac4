korvel_bench(bench_enlace SOURCES ${CMAKE_CURRENT_LIST_DIR}/enlace.cpp LIBS korvel_link)
