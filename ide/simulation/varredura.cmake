target_sources(korvel_simulation PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/varredura.cpp
  ${CMAKE_CURRENT_LIST_DIR}/varredura_linhas.cpp)
# The scan runs the compiler's row expressions and paints the editor's live view.
target_link_libraries(korvel_simulation PUBLIC korvel_compiler korvel_editor)
