target_sources(korvel_simulation PRIVATE ${CMAKE_CURRENT_LIST_DIR} / itens_dde.cpp)
