target_sources(korvel_simulation PRIVATE ${CMAKE_CURRENT_LIST_DIR}/lancador.cpp)
