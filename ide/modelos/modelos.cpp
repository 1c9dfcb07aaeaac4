// The model rows, generated once from the model tables and checked by hand. Models 3, 5 and 9 have
// no memory map of their own: 3 takes model 1's (same chip, same family), 5 model 4's (the largest
// firmware room on the ATmega8, it drives a display), 9 model 7's (the ATmega16 EX sibling).

#include "ide/modelos/modelos.h"

#include <algorithm>

namespace korvel::modelos {

namespace {

// One model per row: numero, legenda_lista, legenda_status, botao_ihm, pasta_firmware, comando_montagem,
// parte_avrdude, dispositivo_usb, codigo_modelo, via_gravacao, pasta_ihm, pasta_planilha,
// mapa {inicio_programa, limite_flash, inicio_bloco, fim_bloco}, prototipos_secao, taxa_contador, zera_L1,
// entradas_depuracao, saidas_depuracao, mcu.
// clang-format off
constexpr std::array<TModeloControlador, num_modelos> linhas{{
    {1, "KT - RV11", "Programando KT-RV11", false, "\\firmware_ktrv11", ComandoMontagem::make, "m8", "", "01", ViaGravacao::serial, false, true, {0x1200, 0x1BD0, 0x1000, 0x11FF}, true, false, false, {{{1, 8}, {0, 0}, {0, 0}}}, 6, "atmega8"},
    {2, "KT - RV12", "Programando KT-RV12", false, "\\firmware_ktrv12", ComandoMontagem::make, "m8", "", "02", ViaGravacao::serial, false, true, {0x1000, 0x1BD0, 0x0E00, 0x0FFF}, true, false, false, {{{1, 8}, {0, 0}, {0, 0}}}, 6, "atmega8"},
    {3, "KT - RV13", "Programando KT-RV13", false, "\\firmware_ktrv13", ComandoMontagem::make, "m8", "", "03", ViaGravacao::serial, false, true, {0x1200, 0x1BD0, 0x1000, 0x11FF}, true, false, false, {{{1, 8}, {0, 0}, {0, 0}}}, 6, "atmega8"},
    {4, "KT - RV12/8", "Programando KT-RV12/8", false, "\\firmware_ktrv12_8", ComandoMontagem::make, "m8", "", "04", ViaGravacao::serial, false, true, {0x1700, 0x1BD0, 0x1500, 0x16FF}, true, false, false, {{{1, 8}, {0, 0}, {0, 0}}}, 6, "atmega8"},
    {5, "KT - RV21 + IHM", "Programando KT-RV21+IHM", false, "\\firmware_ktrv21", ComandoMontagem::make, "m8", "", "05", ViaGravacao::serial, false, true, {0x1700, 0x1BD0, 0x1500, 0x16FF}, true, false, false, {{{1, 8}, {0, 0}, {0, 0}}}, 6, "atmega8"},
    {6, "KT-RV11R", "Programando KT-RV11R", false, "\\firmware_ktrv11R", ComandoMontagem::make, "m8", "", "06", ViaGravacao::serial, false, true, {0x1000, 0x1BD0, 0x0E00, 0x0FFF}, true, false, false, {{{1, 8}, {0, 0}, {0, 0}}}, 6, "atmega8"},
    {7, "KT-RV11EX", "Programando KT-RV11EX", false, "\\firmware_ktrv11EX", ComandoMontagem::make, "m16", "", "07", ViaGravacao::serial, false, true, {0x1800, 0x3BF0, 0x1600, 0x17FF}, true, false, false, {{{1, 8}, {9, 16}, {0, 0}}}, 8, "atmega16"},
    {8, "KT-RV12/4", "Programando KT-RV12/4", false, "\\firmware_ktrv12_4", ComandoMontagem::make, "m8", "", "08", ViaGravacao::serial, false, true, {0x1200, 0x1BD0, 0x1000, 0x11FF}, true, false, false, {{{1, 8}, {0, 0}, {0, 0}}}, 6, "atmega8"},
    {9, "KT-RV22 EX", "Programando KT-RV22 EX", false, "\\firmware_ktrv22_EX", ComandoMontagem::make, "m16", "", "09", ViaGravacao::serial, false, true, {0x1800, 0x3BF0, 0x1600, 0x17FF}, true, false, false, {{{1, 8}, {0, 0}, {0, 0}}}, 6, "atmega16"},
    {10, "KT-RV13-16k", "Programando KT-RV13-16K", false, "\\firmware_ktrv13_16k", ComandoMontagem::make, "m16", "", "10", ViaGravacao::avrdude, false, true, {0x2600, 0x3BF0, 0x2400, 0x25FF}, false, true, false, {{{1, 8}, {0, 0}, {0, 0}}}, 6, "atmega16"},
    {11, "KT-RV13EX", "Programando KT-RV13EX", false, "\\firmware_ktrv13EX", ComandoMontagem::make, "m16", "", "11", ViaGravacao::serial, false, true, {0x2600, 0x3BF0, 0x2400, 0x25FF}, true, false, false, {{{1, 8}, {9, 16}, {0, 0}}}, 8, "atmega16"},
    {12, "KT-RV12/8-16k", "Programando KT-RV12/8-16k", false, "\\firmware_ktrv12_8_16k", ComandoMontagem::make, "m16", "", "12", ViaGravacao::serial, false, true, {0x1E00, 0x3BF0, 0x1C00, 0x1DFF}, true, false, false, {{{1, 8}, {0, 0}, {0, 0}}}, 6, "atmega16"},
    {13, "KT-RV11/6-2R", "Programando KT-RV11/6-2R", false, "\\firmware_ktrv11_6_2R", ComandoMontagem::make, "m8", "", "13", ViaGravacao::serial, false, true, {0x1200, 0x1BD0, 0x1000, 0x11FF}, true, false, false, {{{1, 8}, {0, 0}, {0, 0}}}, 6, "atmega8"},
    {14, "KT-RV11/4-8R", "Programando KT-RV11/4-8R", false, "\\firmware_ktrv11_4_8R", ComandoMontagem::make, "m8", "", "14", ViaGravacao::serial, false, true, {0x1000, 0x1BD0, 0x0E00, 0x0FFF}, true, false, false, {{{1, 8}, {0, 0}, {0, 0}}}, 8, "atmega8"},
    {15, "KT-RV13/ 8EA 4SA-16k", "Programando KT-RV13/8EA 4SA-16k", false, "\\firmware_ktrv13_8EA_4SA_16k", ComandoMontagem::make, "m16", "", "15", ViaGravacao::serial, false, true, {0x2000, 0x3BF0, 0x1E00, 0x1FFF}, true, false, false, {{{1, 8}, {0, 0}, {0, 0}}}, 6, "atmega16"},
    {16, "KT-RV13-16k/encoder", "Programando KT-RV13-16k/encoder", false, "\\firmware_ktrv13_16k_encoder", ComandoMontagem::make, "m16", "", "16", ViaGravacao::serial, false, true, {0x1800, 0x3BF0, 0x1600, 0x17FF}, true, false, false, {{{1, 8}, {0, 0}, {0, 0}}}, 6, "atmega16"},
    {17, "KT-RV12-16K", "Programando KT-RV12-16k", false, "\\firmware_ktrv12_16k", ComandoMontagem::make, "m16", "", "17", ViaGravacao::serial, false, true, {0x1A00, 0x3BF0, 0x1800, 0x19FF}, true, true, false, {{{1, 8}, {0, 0}, {0, 0}}}, 6, "atmega16"},
    {18, "KT-26EA-4I-3RO", "Programando KT-26EA-4I-3RO", false, "\\firmware_kt26EA4I3RO", ComandoMontagem::make, "m16", "", "18", ViaGravacao::serial, false, true, {0x2100, 0x3BF0, 0x1F00, 0x20FF}, true, false, false, {{{1, 8}, {0, 0}, {0, 0}}}, 6, "atmega16"},
    {19, "KT-RV12M485", "Programando KT-12M485", false, "\\firmware_ktrv12M485", ComandoMontagem::make, "m16", "", "19", ViaGravacao::serial, false, true, {0x2400, 0x3BF0, 0x2200, 0x23FF}, true, false, false, {{{1, 8}, {0, 0}, {0, 0}}}, 6, "atmega16"},
    {20, "KT-RV12/6 EX", "Programando  KT-RV12/6 EX", false, "\\firmware_ktrv12_6_EX", ComandoMontagem::make, "m16", "", "20", ViaGravacao::serial, false, true, {0x1E00, 0x3BF0, 0x1C00, 0x1DFF}, true, false, false, {{{1, 8}, {0, 0}, {0, 0}}}, 6, "atmega16"},
    {21, "KT-RV31/IHM-D", "Programando KT-RV31/IHM - D", true, "\\firmware_KTRV31_IHM", ComandoMontagem::make, "m16", "", "21", ViaGravacao::avrdude, true, true, {0x1A00, 0x3BF0, 0x1800, 0x19FF}, false, true, true, {{{1, 8}, {0, 0}, {0, 0}}}, 6, "atmega16"},
    {22, "KT-RV13/8 EX", "Programando  KT-RV13/8 EX", false, "\\firm_ktrv13_8_EX", ComandoMontagem::make, "m16", "", "22", ViaGravacao::serial, false, true, {0x3400, 0x3BF0, 0x3200, 0x33FF}, true, false, false, {{{1, 8}, {0, 0}, {0, 0}}}, 6, "atmega16"},
    {23, "KT-RV13/6 EX", "Programando  KT-RV13/6 EX", false, "\\firmware_ktrv13_6_EX", ComandoMontagem::make, "m16", "", "23", ViaGravacao::serial, false, true, {0x2200, 0x3BF0, 0x2000, 0x21FF}, true, false, false, {{{1, 8}, {0, 0}, {0, 0}}}, 6, "atmega16"},
    {24, "KT-RV12/8DI8DO-OEM/RTC", "Prog. KT-RV12/8DI8DO-OEM/RTC", false, "\\firmware_KTRV12_8DI_8DO_OEM_RTC", ComandoMontagem::make, "m16", "", "24", ViaGravacao::avrdude, false, false, {0x3000, 0x3BF0, 0x2E00, 0x2FFF}, false, false, false, {{{1, 8}, {0, 0}, {0, 0}}}, 8, "atmega16"},
    {25, "KT-RV31/2DI2DONANO-32K-IHM", "Prog. KT-RV31/2DI2DO-NANO-32K-IHM", true, "\\firmware_KTRV312DI2DONANO_32K_IHM", ComandoMontagem::make, "m32", "", "25", ViaGravacao::avrdude, true, false, {0x2200, 0x7BF0, 0x2000, 0x21FF}, false, false, true, {{{1, 8}, {0, 0}, {0, 0}}}, 6, "atmega32"},
    {26, "KT-RV31/IHM-A", "Programando  KT-RV31/IHM - A", true, "\\firmware_KTRV31_IHMA", ComandoMontagem::make, "m16", "", "26", ViaGravacao::avrdude, true, true, {0x2100, 0x3BF0, 0x2300, 0x24FF}, false, true, true, {{{1, 8}, {0, 0}, {0, 0}}}, 6, "atmega16"},
    {27, "KT-RV12EX-32K-RTC/OEM", "KT-RV12EX-32K-RTC/OEM", false, "\\firmware_KTRV12EX_32k_RTC_OEM", ComandoMontagem::make, "m32", "", "27", ViaGravacao::avrdude, false, false, {0x4200, 0x7BF0, 0x4000, 0x41FF}, false, false, false, {{{1, 8}, {17, 32}, {0, 0}}}, 29, "atmega32"},
    {28, "KT-RV12EX/16DI12DO4AI4AO-OEM", "Pg. KT-RV12EX/16DI12DO4AI4AO-OEM", false, "\\firmware_KTRV12_EX_32K_16DI12DO4AI4AO_OEM", ComandoMontagem::make, "m32", "", "28", ViaGravacao::avrdude, false, false, {0x4400, 0x7BF0, 0x4200, 0x43FF}, false, false, false, {{{1, 8}, {0, 0}, {0, 0}}}, 6, "atmega32"},
    {29, "KT-RV13EX-RTC/MODBUS", "Prog. KT-RV13EX-RTC/MODBUS", false, "\\firmware_KTRV13EX_RTC_MB", ComandoMontagem::make, "m16", "", "29", ViaGravacao::serial, false, true, {0x2E00, 0x3BF0, 0x2C00, 0x2DFF}, true, false, false, {{{1, 8}, {0, 0}, {0, 0}}}, 6, "atmega16"},
    {30, "KT-RV12/4 - SERVO", "Prog. KT-RV12/4 SERVO", false, "\\firmware_KTRV12_servo", ComandoMontagem::make, "m8", "", "30", ViaGravacao::serial, false, true, {0x1600, 0x1BD0, 0x1400, 0x15FF}, true, false, false, {{{1, 8}, {0, 0}, {0, 0}}}, 6, "atmega8"},
    {31, "KT-RV11R- MODBUS", "Prog. KT-RV11R-MODBUS", false, "\\firmware_KTRV11R_modbus", ComandoMontagem::make, "m8", "", "31", ViaGravacao::serial, false, true, {0x1600, 0x1BD0, 0x1400, 0x15FF}, true, false, false, {{{1, 8}, {0, 0}, {0, 0}}}, 6, "atmega8"},
    {32, "KT-RV13-6DO", "Prog. KT-RV13 6DO", false, "\\firmware_KTRV136do", ComandoMontagem::make, "m16", "", "32", ViaGravacao::serial, false, true, {0x1A00, 0x3BF0, 0x1800, 0x19FF}, true, false, false, {{{1, 8}, {0, 0}, {0, 0}}}, 6, "atmega16"},
    {33, "KT-RV11-OEM", "Prog. KT-RV11-OEM", false, "\\firmware_KTRV11oem", ComandoMontagem::make, "m16", "", "33", ViaGravacao::serial, false, true, {0x1200, 0x3BF0, 0x1000, 0x11FF}, true, false, false, {{{1, 8}, {0, 0}, {0, 0}}}, 6, "atmega16"},
    {34, "KT-RV13-16K/MODBUS", "Prog. KT-RV13-16K/MODBUS", false, "\\firmware_KTRV13_16k_modbus", ComandoMontagem::make, "m16", "", "34", ViaGravacao::avrdude, false, true, {0x2C00, 0x3BF0, 0x2A00, 0x2BFF}, false, false, false, {{{1, 8}, {0, 0}, {0, 0}}}, 6, "atmega16"},
    {35, "KT-RV12-16K/8DO8DI-MBUS", "Prog. KT-RV12-16K/8DO8DI-Modbus", false, "\\firmware_KTRV12_16k_8DO8DI", ComandoMontagem::make, "m16", "", "35", ViaGravacao::serial, false, true, {0x1C00, 0x3BF0, 0x1A00, 0x1BFF}, true, false, false, {{{1, 8}, {0, 0}, {0, 0}}}, 6, "atmega16"},
    {36, "KT-RV11R-RTC-MODBUS", "Prog. KT-RV11R-RTC-Modbus", false, "\\firmware_KTRV11R_RTC_MODBUS", ComandoMontagem::make, "m16", "", "36", ViaGravacao::serial, false, true, {0x2400, 0x3BF0, 0x2200, 0x23FF}, true, false, false, {{{1, 8}, {0, 0}, {0, 0}}}, 6, "atmega16"},
    {37, "KT-RV12/8DI8DO-OEM", "Prog. KT-RV12/8DI8DO-OEM", false, "\\firmware_KTRV12_8DI_8DO_OEM", ComandoMontagem::make, "m16", "", "37", ViaGravacao::avrdude, false, true, {0x2C00, 0x3BF0, 0x2A00, 0x2BFF}, true, false, false, {{{1, 8}, {0, 0}, {0, 0}}}, 8, "atmega16"},
    {38, "KT-RV13EX-485", "Prog. KT-RV13EX-485", false, "\\firmware_KTRV13EX_485", ComandoMontagem::make, "m16", "", "38", ViaGravacao::avrdude, false, true, {0x2A00, 0x3BF0, 0x2800, 0x29FF}, true, false, false, {{{1, 8}, {0, 0}, {0, 0}}}, 8, "atmega16"},
    {39, "KT-RV12EX-32K-OEM", "Prog. KT-RV12EX-32K/OEM", false, "\\firmware_KTRV12EX_32k_OEM", ComandoMontagem::make, "m32", "", "39", ViaGravacao::avrdude, false, true, {0x4800, 0x7BF0, 0x4600, 0x47FF}, true, false, false, {{{1, 8}, {9, 16}, {17, 32}}}, 29, "atmega32"},
    {40, "KT-RV13EX-32K-MODBUS-RTC", "Prog. KT-RV13EX/6-32K/OEM", false, "\\firmware_KTRV13_6_32k_modbus_rtc", ComandoMontagem::make, "m32", "", "40", ViaGravacao::serial, false, true, {0x3400, 0x7BF0, 0x3200, 0x33FF}, true, false, false, {{{1, 8}, {0, 0}, {0, 0}}}, 6, "atmega32"},
    {41, "KT-RV12EX/8DI6DO2AI2AO-OEM", "Prog. KT-RV12EX/8DI6DO2AI2AO-OEM", false, "\\firmware_KTRV12_EX_OEM", ComandoMontagem::make, "m32", "", "41", ViaGravacao::avrdude, false, true, {0x3C00, 0x7BF0, 0x3A00, 0x3BFF}, false, false, false, {{{1, 8}, {0, 0}, {0, 0}}}, 6, "atmega32"},
    {42, "KT-RV12EX12DI20DO2AI", "Prog. KT-RV12EX12DI20DO2AI", false, "\\firmware_KTRV12_EX_12DI20DO", ComandoMontagem::make, "m16", "", "42", ViaGravacao::serial, false, true, {0x2000, 0x3BF0, 0x1E00, 0x1FFF}, true, false, false, {{{1, 8}, {9, 12}, {0, 0}}}, 20, "atmega16"},
    {43, "MKT6DICONTADOR-RTC-MODBUS", "Prog. MKT6DICONTADOR-RTC-MODBUS", false, "\\firmware_MKT6DICONTADOR_RTC_MODBUS", ComandoMontagem::make, "m16", "", "43", ViaGravacao::serial, false, true, {0x2A00, 0x3BF0, 0x2800, 0x29FF}, true, false, false, {{{1, 8}, {0, 0}, {0, 0}}}, 6, "atmega16"},
    {44, "MKTRV4DI8DO-RTC", "Prog. MKTRV4DI8DO-RTC", false, "\\firmware_MKTRV4DI8DO_RTC", ComandoMontagem::make, "m16", "", "44", ViaGravacao::serial, false, false, {0x2A00, 0x3BF0, 0x2800, 0x29FF}, true, false, false, {{{1, 8}, {0, 0}, {0, 0}}}, 6, "atmega16"},
    {45, "KT-RV13-16K/4AI", "Prog. KT-RV13-16K/4AI", false, "\\firmware_KTRV13_16K_4AI", ComandoMontagem::make, "m16", "", "45", ViaGravacao::avrdude, false, false, {0x2C00, 0x3BF0, 0x2A00, 0x2BFF}, false, false, false, {{{1, 8}, {0, 0}, {0, 0}}}, 6, "atmega16"},
    {46, "KT-RV11EX/2COM/RTC", "Prog. KT-RV11EX/2COM/RTC", false, "\\firmware_KTrv11EX_2com_RTC", ComandoMontagem::make, "m164", "", "46", ViaGravacao::avrdude, false, false, {0x2000, 0x3BF0, 0x1E00, 0x1FFF}, true, false, false, {{{1, 8}, {0, 0}, {0, 0}}}, 8, "atmega164p"},
    {47, "KT-RV12EX/8AI/2COM/RTC", "Prog. KT-RV12EX/8AI/2COM/RTC", false, "\\firmware_KTrv12EX_8AI_2com_RTC", ComandoMontagem::make, "m644", "", "47", ViaGravacao::avrdude, false, false, {0x2A00, 0xEFF0, 0x2800, 0x29FF}, true, false, false, {{{1, 8}, {0, 0}, {0, 0}}}, 8, "atmega644p"},
    {48, "KT-RV11-16K/RTC", "Prog. KT-RV11-16K/RTC", false, "\\firmware_KTrv11_16K_RTC", ComandoMontagem::make, "m16", "", "48", ViaGravacao::serial, false, false, {0x2200, 0x3BF0, 0x2000, 0x21FF}, true, false, false, {{{1, 8}, {0, 0}, {0, 0}}}, 6, "atmega16"},
    {49, "KT-RV31/IHM-3DI1AI/MODBUS", "Prog. KT-RV31/IHM-3DI1AI/MODBUS", true, "\\firmware_KTrv31_IHM_3DI1AI_MODBUS", ComandoMontagem::make, "m16", "", "49", ViaGravacao::avrdude, true, false, {0x2100, 0x3BF0, 0x2300, 0x24FF}, false, false, false, {{{1, 8}, {0, 0}, {0, 0}}}, 6, "atmega16"},
    {50, "KT-RV31/IHM-2DI1AI5DO/MODBUS", "Prog. KT-RV31/IHM-2DI1AI5DO/MODBUS", true, "\\firmware_KTrv31_IHM_2DI1AI5DO_MODBUS", ComandoMontagem::make, "m16", "", "50", ViaGravacao::avrdude, true, false, {0x2100, 0x4BF0, 0x2300, 0x24FF}, false, false, false, {{{1, 8}, {0, 0}, {0, 0}}}, 6, "atmega16"},
    {51, "KT-RV41/5DO4DI1TAI1AO", "Prog. KT-RV41/5DO4DI1TAI1AO", true, "\\firmware_KTrv41_5DO4DI1TAI1AO", ComandoMontagem::make, "m32", "", "51", ViaGravacao::avrdude, true, false, {0x1B00, 0x7BF0, 0x1900, 0x1AFF}, false, false, true, {{{1, 8}, {0, 0}, {0, 0}}}, 6, "atmega32"},
    {52, "KT-RV41/6DO4DI1TAI", "Prog. KT-RV41/6DO4DI1TAI", true, "\\firmware_KTrv41_6DO4DI1TAI", ComandoMontagem::make, "m32", "", "52", ViaGravacao::avrdude, true, false, {0x2200, 0x7BF0, 0x2000, 0x21FF}, false, false, true, {{{1, 8}, {0, 0}, {0, 0}}}, 6, "atmega32"},
    {53, "KT-RV31/IHM-D/32K-RTC", "Prog. KT-RV31/IHM-D/32K-RTC", true, "\\firmware_KTRV31_IHM_D_32K_RTC", ComandoMontagem::make, "m32", "", "53", ViaGravacao::avrdude, true, false, {0x2200, 0x7BF0, 0x2000, 0x21FF}, false, true, true, {{{1, 8}, {0, 0}, {0, 0}}}, 6, "atmega32"},
    {54, "KT-RV11EX/12DI12DOTRIAC", "Prog. KT-RV11EX/12DI12DOTRIAC", true, "\\firmware_KTRV11EX_12DI12DOTRIAC", ComandoMontagem::make, "m16", "", "54", ViaGravacao::avrdude, false, false, {0x1E00, 0x3BF0, 0x1C00, 0x1DFF}, false, false, false, {{{1, 8}, {0, 0}, {0, 0}}}, 6, "atmega16"},
    {55, "KT-RV31/IHM-A/32K-RTC", "Prog. KT-RV31/IHM-A/32K-RTC", true, "\\firmware_KTRV31_IHM_A_32K_RTC", ComandoMontagem::make, "m32", "", "55", ViaGravacao::avrdude, true, false, {0x2200, 0x7BF0, 0x2000, 0x21FF}, false, false, true, {{{1, 8}, {0, 0}, {0, 0}}}, 6, "atmega32"},
    {56, "KT-RV41/6DO6DI1AO", "Prog. KT-RV41/6DO6DI1AO", true, "\\firmware_KTrv41_6DO6DI1AO", ComandoMontagem::make, "m32", "", "56", ViaGravacao::avrdude, true, true, {0x1800, 0x7BF0, 0x1600, 0x17FF}, false, false, true, {{{1, 8}, {0, 0}, {0, 0}}}, 6, "atmega32"},
    {57, "KT-RV41/6DO4DI4AI", "Prog. KT-RV41/6DO4DI4AI", true, "\\firmware_KTrv41_6DO4DI4AI", ComandoMontagem::make, "m32", "", "57", ViaGravacao::avrdude, true, true, {0x1800, 0x7BF0, 0x1600, 0x17FF}, false, false, true, {{{1, 8}, {0, 0}, {0, 0}}}, 6, "atmega32"},
    {58, "KT-RV41/8DO8DI1AO", "Prog. KT-RV41/8DO8DI1AO", true, "\\firmware_KTrv41_8DO8DI1AO", ComandoMontagem::make, "m32", "", "58", ViaGravacao::avrdude, true, false, {0x1800, 0x7BF0, 0x1600, 0x17FF}, false, false, true, {{{1, 8}, {0, 0}, {0, 0}}}, 8, "atmega32"},
    {59, "KT-RV31/IHM-D/32K-RTC-MP", "KT-RV31/IHM-D/32K-RTC-MP", true, "\\firmware_KTRV31_IHM_D_32K_RTC_MP", ComandoMontagem::make, "m32", "", "59", ViaGravacao::avrdude, true, false, {0x2200, 0x7BF0, 0x2000, 0x21FF}, false, false, true, {{{1, 8}, {0, 0}, {0, 0}}}, 6, "atmega32"},
    {60, "KT-RV41/8DO8DI2AO2AI2TAI", "KT-RV41/8DO8DI2AO2AI2TAI", true, "\\firmware_KTrv41_8DO8DI2AO2AI2TAI", ComandoMontagem::make, "m32", "", "60", ViaGravacao::avrdude, true, false, {0x1800, 0x7BF0, 0x1600, 0x17FF}, false, false, true, {{{1, 8}, {0, 0}, {0, 0}}}, 8, "atmega32"},
    {61, "KT-RV13EX/18DI8DO2AO", " KT-RV13EX/18DI8DO2AO", true, "\\firmware_KTRV13EX18DI8DO2AO", ComandoMontagem::make, "m644", "", "61", ViaGravacao::avrdude, true, false, {0x2A00, 0xEFF0, 0x2800, 0x29FF}, false, false, false, {{{1, 8}, {9, 16}, {0, 0}}}, 8, "atmega644p"},
    {62, "KT-RV41/8DO8DI4AO2AI2TAI", "KT-RV41/8DO8DI4AO2AI2TAI", true, "\\firmware_KTrv41_8DO8DI4AO2AI2TAI", ComandoMontagem::make, "m32", "", "62", ViaGravacao::avrdude, true, false, {0x1800, 0x7BF0, 0x1600, 0x17FF}, false, false, true, {{{1, 8}, {0, 0}, {0, 0}}}, 8, "atmega32"},
    {63, "KT-RV41/8DO8DI3AO3AI", "KT-RV41/8DO8DI3AO3AI", true, "\\firmware_KTrv41_8DO8DI3AO3AI", ComandoMontagem::make, "m32", "", "63", ViaGravacao::avrdude, true, false, {0x1800, 0x7BF0, 0x1600, 0x17FF}, false, false, true, {{{1, 8}, {0, 0}, {0, 0}}}, 8, "atmega32"},
    {64, "KT-RV12EX-64K-OEM", "KT-RV12EX-64K/OEM", true, "\\firmware_KTRV12EX_64k_OEM", ComandoMontagem::make, "m644", "", "64", ViaGravacao::avrdude, false, false, {0x2A00, 0xEFF0, 0x2800, 0x29FF}, false, false, false, {{{1, 8}, {9, 16}, {0, 0}}}, 29, "atmega644p"},
    {65, "KT-RV41/6DO4DI2AI2TAI", "KT-RV41/6DO4DI2AI2TAI", true, "\\firmware_KT_RV41_6DO4DI2AI2TAI", ComandoMontagem::make, "m32", "", "65", ViaGravacao::avrdude, true, false, {0x4A00, 0x7BF0, 0x1600, 0x49FF}, false, false, true, {{{1, 8}, {0, 0}, {0, 0}}}, 6, "atmega32"},
    {66, "KT-RV41-64K/6DO4DI2COM", "KT-RV41-64K/6DO4DI2COM", true, "\\KT-RV41_64K_6DO4DI_2COM", ComandoMontagem::make, "m644", "", "66", ViaGravacao::avrdude, true, false, {0x2A00, 0xEFF0, 0x2800, 0x29FF}, false, false, true, {{{1, 8}, {0, 0}, {0, 0}}}, 6, "atmega644p"},
    {67, "KT-RV41/5DO4DI4AI1AO", "KT-RV41/5DO4DI4AI1AO", true, "\\firmware_KTrv41_5DO4DI4AI1AO", ComandoMontagem::make, "m32", "", "67", ViaGravacao::avrdude, true, false, {0x1800, 0x7BF0, 0x1600, 0x17FF}, false, false, true, {{{1, 8}, {0, 0}, {0, 0}}}, 6, "atmega32"},
    {68, "KT-RV13/8DI8DO2AI2AO-OEM", "KT-RV13/8DI8DO2AI2AO-OEM", true, "\\firmware_ktrv13_8DI8DO2AI2AO_OEM\\USER_RV13", ComandoMontagem::monta_sh, "m32", "atxmega128a4u", "", ViaGravacao::usb, false, false, {0x7000, 0xFBF0, 0x6E00, 0x6FFF}, false, false, false, {{{1, 8}, {0, 0}, {0, 0}}}, 6, "atxmega128a4u"},
    {69, "KT-RV41/8DO8DI4AO4AI", "KT-RV41/8DO8DI4AO4AI", true, "\\firmware_KTrv41_8DO8DI4AO4AI", ComandoMontagem::make, "m32", "", "69", ViaGravacao::avrdude, true, false, {0x1800, 0x7BF0, 0x1600, 0x17FF}, false, false, true, {{{1, 8}, {0, 0}, {0, 0}}}, 8, "atmega32"},
    {70, "KT-RVMIO2DI2DO", "KT-RVMIO2DI2DO", true, "\\firmware_KTrvMIO2DI2DO", ComandoMontagem::make, "m8", "", "70", ViaGravacao::avrdude, false, false, {0x1400, 0x1BD0, 0x1200, 0x13FF}, false, false, false, {{{1, 8}, {0, 0}, {0, 0}}}, 6, "atmega8"},
    {71, "KT-RV11/4DO4DI-OEM", "KT-RV11/4DO4DI-USB", true, "\\firmware_KT_RV11_4DO4DI_USB", ComandoMontagem::monta_sh, "", "atmega32u2", "", ViaGravacao::usb, false, false, {0x1800, 0x7BF0, 0x1600, 0x17FF}, false, false, false, {{{1, 8}, {0, 0}, {0, 0}}}, 6, "atmega32u2"},
}};
// clang-format on

constexpr std::array<int, 36> sem_sonda{10, 21, 24, 25, 26, 27, 28, 34, 37, 38, 39, 41,
                                        45, 46, 47, 49, 50, 51, 52, 53, 54, 55, 56, 57,
                                        58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 69, 70};

} // namespace

// Hands out the whole table by reference: `linhas` is a namespace-scope constexpr array, so the
// reference stays valid for the whole program. Rows sit in model order from index 0, so model n is
// element n - 1, the same mapping `modelo` uses.
const std::array<TModeloControlador, num_modelos>& tabela_modelos() {
    return linhas;
}

// Looks a row up by model number and returns it by value inside the optional. The string_view
// members of that value point at string literals, which have static storage, so they stay valid
// after the copy goes out of scope. Rows are listed 1..71 in order, so the row found always has
// `numero == n`.
std::optional<TModeloControlador> modelo(int n) {
    // The range test must come before the index. Without it, n = 0 would become index -1, and a
    // negative int cast to size_t wraps to a huge index far past the array. Any number below 1 or
    // above `num_modelos` therefore gives nullopt, and callers treat that as model 0.
    if (n < 1 || n > num_modelos) return std::nullopt;
    // Example: n = 68 reads `linhas[67]`, the row whose mcu is "atxmega128a4u" and whose
    // `via_gravacao` is usb; n = 1 reads `linhas[0]`, the first ATmega8 row.
    return linhas[static_cast<std::size_t>(n - 1)];
}

// Returns the 36 numbers by reference, in ascending order as listed in `sem_sonda`, so a caller
// that walks them tries the lowest model first. Neither 68 nor 71 is in the list.
const std::array<int, 36>& lista_sem_sonda() {
    return sem_sonda;
}

// Membership is a linear `std::find` over the 36 entries. Any other int gives false, including 0,
// negatives and numbers above 71, so no range check is needed before calling it.
bool conjunto_sem_sonda(int n) {
    // Example: n = 45 is found in the second line of the array and gives true; n = 44 is not
    // listed and gives false, even though row 44 exists.
    return std::find(sem_sonda.begin(), sem_sonda.end(), n) != sem_sonda.end();
}

// The same set with 34 taken out. Because `n != 34` is tested first, 34 returns false without
// searching. Example: `conjunto_sem_sonda(34)` is true but `conjunto_avrdude(34)` is false, while
// 10 gives true from both. Numbers outside the sem-sonda list give false from both.
bool conjunto_avrdude(int n) {
    return n != 34 && conjunto_sem_sonda(n);
}

// A fixed test for the two numbers whose rows carry `ViaGravacao::usb`,
// `ComandoMontagem::monta_sh` and an empty `codigo_modelo`. Neither number is in `sem_sonda`, so
// `conjunto_avrdude` is false for both and the two sets never overlap.
bool conjunto_usb(int n) {
    return n == 68 || n == 71;
}

// The declaration set is the increment set plus 53, so every model that counts `contdisp` each
// scan also declares it. The reverse does not hold. Example: 53 gives true from the first test
// alone; 52 gives true through `conjunto_incremento_contdisp`; 21 gives false from both tests.
bool conjunto_declaracao_contdisp(int n) {
    return n == 53 || conjunto_incremento_contdisp(n);
}

// Membership is a linear search over a small local list of ten model numbers.
bool conjunto_incremento_contdisp(int n) {
    // Class template argument deduction makes this `std::array<int, 10>`. Being constexpr, it is
    // built at compile time rather than on each call. Adding a model here also adds it to the
    // declaration set through `conjunto_declaracao_contdisp`.
    constexpr std::array incremento{52, 57, 58, 60, 62, 63, 65, 66, 67, 69};
    return std::find(incremento.begin(), incremento.end(), n) != incremento.end();
}

// Builds the window adjustment for a model number. It starts from a default `AjusteModelo`:
// caption nullopt, colour nullopt, HMI button off. It fills in only the caption and the button,
// and only for a number `modelo` accepts.
AjusteModelo ajusta_tipo_controlador(int tipo_controlador) {
    // The defaults are what a bad number returns. With the caption left as nullopt the window
    // keeps its current text, and with `ihm_habilitado` false the "IHM" button is disabled.
    AjusteModelo a;
    const auto m = modelo(tipo_controlador);
    if (!m) return a; // model 0: caption kept, "IHM" disabled
    // The string_view is copied into an owned std::string, so the result does not depend on the
    // table's storage. Example: model 21 gives "Programando KT-RV11/IHM - D"; model 1 gives
    // "Programando KT-RV11".
    a.legenda_status = std::string(m->legenda_status);
    // Copied straight from the row's `botao_ihm`. Example: model 21 gives true and model 1 gives
    // false, so the same call that sets the caption also enables or disables the button.
    a.ihm_habilitado = m->botao_ihm;
    // `cor` is never assigned here, so it is always nullopt and the caption keeps whatever colour
    // it already has.
    return a;
}

} // namespace korvel::modelos
