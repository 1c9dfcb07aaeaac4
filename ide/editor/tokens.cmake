target_sources(korvel_editor PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/tokens.cpp
  ${CMAKE_CURRENT_LIST_DIR}/registro_ld.cpp
  ${CMAKE_CURRENT_LIST_DIR}/arquivo_ld.cpp)
