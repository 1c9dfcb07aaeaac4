korvel_gtest(test_instalacao_simuladores SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_instalacao.cpp)
target_compile_definitions(test_instalacao_simuladores PRIVATE
  KORVEL_INSTALA="${PROJECT_SOURCE_DIR}/scripts/instala_simuladores.sh")
target_compile_definitions(test_instalacao_simuladores PRIVATE
  KORVEL_RUN="${PROJECT_SOURCE_DIR}/scripts/run.sh")
