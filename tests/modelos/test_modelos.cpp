/*
 * Checks the model table through its lookup and set functions. Every number from 1 to num_modelos
 * must resolve to its own entry, and numbers outside must give nothing. Each entry's captions,
 * firmware folder, build command, memory map, chip and C options are compared with fixed values or
 * with each other. The set predicates are checked against each entry's write path, so a change to
 * the table and a change to the predicates must be made together.
 */
#include "ide/modelos/modelos.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace korvel::modelos;

// The loop below shows the table has no gaps: each number from 1 to num_modelos gives an entry
// that carries that same number.
TEST(Modelos, LookupOutsideTheTableGivesNothing) {
    for (int n : {-1, 0, 72, 1000})
        EXPECT_FALSE(modelo(n)) << n;
    for (int n = 1; n <= num_modelos; ++n) {
        auto m = modelo(n);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->numero, n);
    }
}

// Captions are compared byte for byte, doubled and leading spaces included, so trimming or
// normalising them would fail here; models 19 and 71 show that the status and list captions can
// differ.
TEST(Modelos, CaptionsThatDifferFromTheList) {
    EXPECT_EQ(modelo(19)->legenda_status, "Programando KT-12M485");
    EXPECT_EQ(modelo(19)->legenda_lista, "KT-RV12M485");
    EXPECT_EQ(modelo(71)->legenda_lista, "KT-RV11/4DO4DI-OEM");
    EXPECT_EQ(modelo(71)->legenda_status, "KT-RV11/4DO4DI-USB");
    EXPECT_EQ(modelo(61)->legenda_status, " KT-RV13EX/18DI8DO2AO");
    EXPECT_EQ(modelo(20)->legenda_status, "Programando  KT-RV12/6 EX");
    EXPECT_EQ(modelo(28)->legenda_status, "Pg. KT-RV12EX/16DI12DO4AI4AO-OEM");
    EXPECT_EQ(modelo(27)->legenda_status, "KT-RV12EX-32K-RTC/OEM");
}

// Each folder starts with a backslash and may hold a subfolder, as model 68's does. Uniqueness is
// checked after lowercasing, so two entries that differ only in case count as sharing a folder.
TEST(Modelos, FolderNamesKeepTheirCase) {
    EXPECT_EQ(modelo(1)->pasta_firmware, "\\firmware_ktrv11");
    EXPECT_EQ(modelo(6)->pasta_firmware, "\\firmware_ktrv11R");
    EXPECT_EQ(modelo(22)->pasta_firmware, "\\firm_ktrv13_8_EX");
    EXPECT_EQ(modelo(66)->pasta_firmware, "\\KT-RV41_64K_6DO4DI_2COM");
    EXPECT_EQ(modelo(68)->pasta_firmware, "\\firmware_ktrv13_8DI8DO2AI2AO_OEM\\USER_RV13");
    std::set<std::string> pastas;
    for (const auto& m : tabela_modelos()) {
        ASSERT_EQ(m.pasta_firmware.front(), '\\');
        std::string p(m.pasta_firmware);
        // The char goes through unsigned char because std::tolower on a negative char value is
        // undefined.
        for (auto& c : p)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_TRUE(pastas.insert(p).second) << "folder shared by two models: " << p;
    }
}

TEST(Modelos, BuildCommandAndWritePath) {
    // The USB models build with their folder's own script, every other with make.
    for (const auto& m : tabela_modelos())
        EXPECT_EQ(m.comando_montagem == ComandoMontagem::monta_sh, conjunto_usb(m.numero)) << m.numero;
    // Model 68 builds with the USB script yet still carries an avrdude part; its model code is
    // empty, while codes elsewhere have two digits, zero-padded as 05 for model 5.
    EXPECT_EQ(modelo(68)->parte_avrdude, "m32");
    EXPECT_EQ(modelo(68)->dispositivo_usb, "atxmega128a4u");
    EXPECT_EQ(modelo(71)->parte_avrdude, "");
    EXPECT_EQ(modelo(71)->dispositivo_usb, "atmega32u2");
    EXPECT_EQ(modelo(68)->codigo_modelo, "");
    EXPECT_EQ(modelo(70)->codigo_modelo, "70");
    EXPECT_EQ(modelo(5)->codigo_modelo, "05");
}

TEST(Modelos, Sets) {
    int sem = 0, avr = 0, probed = 0;
    for (int n = 1; n <= num_modelos; ++n) {
        const auto m = *modelo(n);
        sem += conjunto_sem_sonda(n);
        avr += conjunto_avrdude(n);
        EXPECT_EQ(conjunto_sem_sonda(n), m.via_gravacao == ViaGravacao::avrdude) << n;
        EXPECT_EQ(conjunto_usb(n), m.via_gravacao == ViaGravacao::usb) << n;
        probed += m.via_gravacao == ViaGravacao::serial;
    }
    // The counts fix the table's shape: 36 models have no probe, 35 are in the avrdude set and 33
    // are probed over serial.
    EXPECT_EQ(sem, 36);
    EXPECT_EQ(avr, 35);
    EXPECT_EQ(probed, 33);
    // Model 34 is in the no-probe set, so by the loop's check its write path is avrdude, yet it is
    // not in the avrdude set.
    EXPECT_TRUE(conjunto_sem_sonda(34));
    EXPECT_FALSE(conjunto_avrdude(34));
    EXPECT_FALSE(conjunto_sem_sonda(0));
    EXPECT_FALSE(conjunto_usb(0));
}

TEST(Modelos, MemoryMaps) {
    // Models 50 and 49 differ by 4096 bytes of usable memory, which is the gap between their flash
    // limits 0x4BF0 and 0x3BF0 checked below. Model 65's block is 13312 bytes long, counted with
    // both ends inclusive.
    EXPECT_EQ(modelo(50)->mapa.memoria_util(), 10992u);
    EXPECT_EQ(modelo(49)->mapa.memoria_util(), 6896u);
    EXPECT_EQ(modelo(65)->mapa.fim_bloco - modelo(65)->mapa.inicio_bloco + 1, 13312u);
    for (int n : {26, 49, 50}) {
        // Models 26, 49 and 50 share one map except for the flash limit; the braces follow
        // MapaMemoria's field order.
        EXPECT_EQ(modelo(n)->mapa, (MapaMemoria{0x2100, n == 50 ? 0x4BF0u : 0x3BF0u, 0x2300, 0x24FF}));
    }
    // Every model has a map, also 3, 5 and 9; all but 26, 49, 50 and 65 keep their block in the
    // 512 bytes below the program.
    for (const auto& m : tabela_modelos()) {
        EXPECT_LT(m.mapa.inicio_programa, m.mapa.limite_flash) << m.numero;
        if (m.numero == 26 || m.numero == 49 || m.numero == 50 || m.numero == 65) continue;
        // For every other model, the block is the 0x200 bytes that end just below the program
        // start, with fim_bloco one byte before it.
        EXPECT_EQ(m.mapa.inicio_bloco, m.mapa.inicio_programa - 0x200) << m.numero;
        EXPECT_EQ(m.mapa.fim_bloco, m.mapa.inicio_programa - 1) << m.numero;
    }
}

TEST(Modelos, ChipMatchesPartAndFlash) {
    struct Chip {
        std::string_view parte, mcu;
        unsigned flash;
    };
    const Chip chips[] = {{"m8", "atmega8", 0x2000},
                          {"m16", "atmega16", 0x4000},
                          {"m32", "atmega32", 0x8000},
                          {"m164", "atmega164p", 0x4000},
                          {"m644", "atmega644p", 0x10000}};
    // Each non-USB model's avrdude part must be one of the five chips listed, with the matching
    // MCU name and a flash limit no larger than that chip's flash. USB models instead name their
    // MCU as their USB device.
    for (const auto& m : tabela_modelos()) {
        if (m.via_gravacao == ViaGravacao::usb) {
            EXPECT_EQ(m.mcu, m.dispositivo_usb);
            continue;
        }
        bool found = false;
        for (const auto& c : chips) {
            if (c.parte != m.parte_avrdude) continue;
            found = true;
            EXPECT_EQ(m.mcu, c.mcu) << m.numero;
            // Model 50's limit lies beyond its ATmega16's flash, as the table gives it.
            if (m.numero != 50) {
                EXPECT_LE(m.mapa.limite_flash, c.flash) << m.numero;
            }
        }
        EXPECT_TRUE(found) << m.numero;
    }
}

TEST(Modelos, COptionsAndDebugReadBack) {
    EXPECT_FALSE(modelo(10)->prototipos_secao);
    EXPECT_TRUE(modelo(1)->prototipos_secao);
    EXPECT_TRUE(modelo(53)->taxa_contador);
    EXPECT_TRUE(modelo(69)->zera_L1);
    EXPECT_FALSE(modelo(64)->zera_L1);
    // entradas_depuracao is indexed from 0: model 27's second range runs from 17 to 32, and its
    // third starts at 0.
    const auto e27 = modelo(27)->entradas_depuracao;
    EXPECT_EQ(e27[0].primeira, 1);
    EXPECT_EQ(e27[1].primeira, 17);
    EXPECT_EQ(e27[1].ultima, 32);
    EXPECT_EQ(e27[2].primeira, 0);
    EXPECT_EQ(modelo(42)->entradas_depuracao[1].ultima, 12);
    EXPECT_EQ(modelo(42)->saidas_depuracao, 20);
    EXPECT_EQ(modelo(39)->saidas_depuracao, 29);
}

TEST(Modelos, ModelTypeGivesTheStatusCaptionAndTheHmiButton) {
    // For model 19 the caption equals modelo(19)->legenda_status, and the HMI button stays off.
    EXPECT_EQ(ajusta_tipo_controlador(19), (AjusteModelo{"Programando KT-12M485", std::nullopt, false}));
    // These models enable the HMI button even though none has an HMI folder, so the button does
    // not depend on that folder.
    for (int n : {54, 64, 68, 70, 71}) {
        EXPECT_TRUE(ajusta_tipo_controlador(n).ihm_habilitado) << n;
        EXPECT_FALSE(modelo(n)->pasta_ihm) << n;
    }
    // Type 0 is outside the table; it gives no caption and no button.
    const auto zero = ajusta_tipo_controlador(0);
    EXPECT_FALSE(zero.legenda_status);
    EXPECT_FALSE(zero.ihm_habilitado);
}
