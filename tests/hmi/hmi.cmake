korvel_gtest(test_hmi_linha_menu
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_linha_menu.cpp
  LIBS korvel_hmi)

korvel_gtest(test_hmi_arquivo_mmi
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_arquivo_mmi.cpp
  LIBS korvel_hmi)

korvel_gtest(test_hmi_gerador
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_gerador_ihm.cpp
  LIBS korvel_hmi)
target_compile_definitions(test_hmi_gerador PRIVATE KORVEL_HMI_GOLDENS="${CMAKE_CURRENT_LIST_DIR}/goldens")

korvel_gtest(test_hmi_montagem
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_ihm_montagem.cpp
  LIBS korvel_hmi korvel_firmware)
target_compile_definitions(test_hmi_montagem PRIVATE
  KORVEL_FIRMWARE_MODELO="${PROJECT_SOURCE_DIR}/firmware/modelo"
  KORVEL_FIRMWARE_AMOSTRAS="${PROJECT_SOURCE_DIR}/tests/firmware/amostras")

# Generated menus run on simavr through the harness (tools/simavr), when its library is installed.
if(TARGET korvel_simavr)
  korvel_gtest(test_hmi_simavr
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_ihm_simavr.cpp
    LIBS korvel_hmi korvel_firmware korvel_simavr)
  target_compile_definitions(test_hmi_simavr PRIVATE
    KORVEL_FIRMWARE_MODELO="${PROJECT_SOURCE_DIR}/firmware/modelo")
endif()
