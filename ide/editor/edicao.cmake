target_sources(korvel_editor PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/editor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/editor_operando.cpp
  ${CMAKE_CURRENT_LIST_DIR}/aplica_operando.cpp
  ${CMAKE_CURRENT_LIST_DIR}/paleta.cpp
  ${CMAKE_CURRENT_LIST_DIR}/teclas.cpp)
