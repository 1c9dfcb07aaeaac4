# Includes run one way between the rooms: the tree passes the check, and a small tree with one
# include against each kind of rule fails it.
add_test(NAME test_inclusoes
  COMMAND ${CMAKE_COMMAND} -DRAIZ=${PROJECT_SOURCE_DIR} -P ${PROJECT_SOURCE_DIR}/cmake/verifica_inclusoes.cmake)
add_test(NAME test_inclusoes_contramao
  COMMAND ${CMAKE_COMMAND} -DRAIZ=${CMAKE_CURRENT_LIST_DIR}/contramao -P ${PROJECT_SOURCE_DIR}/cmake/verifica_inclusoes.cmake)
set_tests_properties(test_inclusoes_contramao PROPERTIES
  PASS_REGULAR_EXPRESSION "6 includes against the direction of the rooms")
