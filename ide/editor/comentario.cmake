target_sources(korvel_editor PRIVATE ${CMAKE_CURRENT_LIST_DIR}/comentario.cpp)
