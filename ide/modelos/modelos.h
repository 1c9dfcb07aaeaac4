#pragma once
// The 71 controller models. Everything that differs from one model to the next is one constant row
// here, selected by `tipo_controlador`; the firmware folder generator, the compiler, the link and the
// HMI designer all read this one table.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace korvel::modelos {

inline constexpr int num_modelos = 71;

// How a compiled image reaches the controller.
enum class ViaGravacao {
    serial,  // probed, serial page download
    avrdude, // `conjunto_sem_sonda`: avrdude after an "IHM2" answer
    usb,     // `conjunto_usb`: dfu-programmer with `dispositivo_usb`
};

// Build command run in the firmware folder after "make clean".
enum class ComandoMontagem {
    make,     // make, found on the PATH
    monta_sh, // the folder's own "monta.sh" (the USB models), which runs the same build
};

// Flash byte addresses of the image.
struct MapaMemoria {
    unsigned inicio_programa;
    unsigned limite_flash;
    unsigned inicio_bloco; // configuration block, first byte
    unsigned fim_bloco;    // configuration block, last byte
    unsigned memoria_util() const { return limite_flash - inicio_programa; }
    bool operator==(const MapaMemoria&) const = default;
};

// Inputs read back by online debugging: up to three ranges (first, last); {0, 0} marks no range.
struct FaixaEntradas {
    int primeira;
    int ultima;
};

struct TModeloControlador {
    int numero;
    std::string_view legenda_lista;
    std::string_view legenda_status;
    bool botao_ihm;
    std::string_view pasta_firmware; // begins with a backslash; case does not matter
    ComandoMontagem comando_montagem;
    std::string_view parte_avrdude;   // empty: none (model 71)
    std::string_view dispositivo_usb; // dfu-programmer's target, USB models only
    std::string_view codigo_modelo;   // boot-loader answer to "V"; empty for 68 and 71
    ViaGravacao via_gravacao;
    bool pasta_ihm;
    bool pasta_planilha;
    MapaMemoria mapa;
    bool prototipos_secao; // ".ini" / ".scan" section attributes on the prototypes
    bool taxa_contador;    // "float contador,contador2;" and M[8] from M[10], M[4]
    bool zera_L1;          // "L[1]=0;" in timerplc_init
    std::array<FaixaEntradas, 3> entradas_depuracao;
    int saidas_depuracao; // Q1..Qn
    std::string_view mcu; // the chip the firmware is built for (avr-gcc -mmcu)
};

// The row of model n, or nullopt for a number outside 1..71 (model 0 from a bad file header).
std::optional<TModeloControlador> modelo(int n);
const std::array<TModeloControlador, num_modelos>& tabela_modelos();

// The models the probe skips and that avrdude writes (36 models).
bool conjunto_sem_sonda(int n);
// `conjunto_sem_sonda` without model 34: sets `grava_via_avrdude`.
bool conjunto_avrdude(int n);
// 68 and 71, written over USB by dfu-programmer.
bool conjunto_usb(int n);
// The sem-sonda models in table order, as the connect-and-write cross-check tries them.
const std::array<int, 36>& lista_sem_sonda();

// The menu's call counter `contdisp` on the models with an HMI: on the declaration set the firmware
// declares it ("ihm.c" declares only `contdisp1`); on the increment set the firmware also counts it
// once per scan and "ihm.c" does not. Model 53 is in the first set only.
bool conjunto_declaracao_contdisp(int n);
bool conjunto_incremento_contdisp(int n);

// What `ajusta_tipo_controlador` does to the main window. The caption's colour is not the
// routine's business: start-up, the model dialog and the sequencer colour it themselves, so
// `cor` stays empty (keep the colour) here.
enum class CorLegenda { preto, vermelho };
struct AjusteModelo {
    std::optional<std::string> legenda_status; // nullopt: model 0, the caption stays
    std::optional<CorLegenda> cor;             // nullopt: the colour stays
    bool ihm_habilitado = false;
    bool operator==(const AjusteModelo&) const = default;
};
AjusteModelo ajusta_tipo_controlador(int tipo_controlador);

} // namespace korvel::modelos
