# The scripted Dialogs that GUI and rule tests answer boxes with.
add_library(korvel_dialogos_roteiro STATIC ${CMAKE_CURRENT_LIST_DIR}/dialogos_roteiro.cpp)
korvel_apply_options(korvel_dialogos_roteiro)
target_link_libraries(korvel_dialogos_roteiro PUBLIC korvel_common)
