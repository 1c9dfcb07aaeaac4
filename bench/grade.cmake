korvel_bench(bench_grade SOURCES ${CMAKE_CURRENT_LIST_DIR}/grade.cpp LIBS korvel_editor_qt)
