korvel_gtest(test_firmware_pastas
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_pastas.cpp
  LIBS korvel_firmware)
add_dependencies(test_firmware_pastas gera_pastas)
target_compile_definitions(test_firmware_pastas PRIVATE
  KORVEL_FIRMWARE_MODELO="${PROJECT_SOURCE_DIR}/firmware/modelo"
  KORVEL_GERA_PASTAS="$<TARGET_FILE:gera_pastas>")

korvel_gtest(test_firmware_montagem
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_montagem.cpp
  LIBS korvel_firmware korvel_compiler)
target_compile_definitions(test_firmware_montagem PRIVATE
  KORVEL_FIRMWARE_MODELO="${PROJECT_SOURCE_DIR}/firmware/modelo"
  KORVEL_FIRMWARE_AMOSTRAS="${CMAKE_CURRENT_LIST_DIR}/amostras")

# Runs built images on simavr through the harness (tools/simavr), when its library is installed.
if(TARGET korvel_simavr)
  korvel_gtest(test_firmware_varredura
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_varredura.cpp
    LIBS korvel_firmware korvel_simavr)
  target_compile_definitions(test_firmware_varredura PRIVATE
    KORVEL_FIRMWARE_MODELO="${PROJECT_SOURCE_DIR}/firmware/modelo"
    KORVEL_FIRMWARE_AMOSTRAS="${CMAKE_CURRENT_LIST_DIR}/amostras")

  korvel_gtest(test_firmware_area_programa
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_area_programa.cpp
    LIBS korvel_firmware korvel_compiler korvel_simavr)
  target_compile_definitions(test_firmware_area_programa PRIVATE
    KORVEL_FIRMWARE_MODELO="${PROJECT_SOURCE_DIR}/firmware/modelo")

  korvel_gtest(test_firmware_memoria
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_memoria.cpp
    LIBS korvel_firmware korvel_compiler korvel_hmi korvel_simavr)
  target_compile_definitions(test_firmware_memoria PRIVATE
    KORVEL_FIRMWARE_MODELO="${PROJECT_SOURCE_DIR}/firmware/modelo")
endif()
