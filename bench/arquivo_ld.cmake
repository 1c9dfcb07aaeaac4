korvel_bench(bench_arquivo_ld SOURCES ${CMAKE_CURRENT_LIST_DIR}/arquivo_ld.cpp LIBS korvel_editor korvel_simulation_tabelas)
