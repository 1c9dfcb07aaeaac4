korvel_bench(bench_ponte SOURCES ${CMAKE_CURRENT_LIST_DIR}/ponte.cpp LIBS korvel_ponte)
if(KORVEL_BUILD_GUI)
  korvel_bench(bench_ponte_servidor SOURCES ${CMAKE_CURRENT_LIST_DIR}/ponte_servidor.cpp
    LIBS korvel_ponte_qt Qt6::Network)
  korvel_bench(bench_ponte_memoria SOURCES ${CMAKE_CURRENT_LIST_DIR}/ponte_memoria.cpp
    LIBS korvel_ponte_qt Qt6::Network)
endif()
