target_sources(korvel_simulation PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/avaliador.cpp
  ${CMAKE_CURRENT_LIST_DIR}/avaliador_resultado.cpp
  ${CMAKE_CURRENT_LIST_DIR}/avaliador_sintaxe.cpp
  ${CMAKE_CURRENT_LIST_DIR}/avaliador_variaveis.cpp)
