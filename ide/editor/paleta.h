#pragma once
// The element palette: one button per element kind and the row editing buttons. The placement
// rules are Editor::clica (paleta.cpp); the one-letter shortcuts are Editor::tecla_digitada.

#include <optional>

namespace korvel::editor {

enum class Botao {
    NA,               // SpeedButton2
    NF,               // SpeedButton3
    H,                // SpeedButton4
    ligacao_vertical, // SpeedButton5
    B,                // SpeedButton6
    S,                // SpeedButton15
    TON,              // SpeedButton16
    CNT,              // SpeedButton17
    RE,               // SpeedButton19
    insere_linha,     // SpeedButton20
    elimina_linha,    // SpeedButton21
    RBL,              // SpeedButton22
    COMP,             // SpeedButton25
    MAT,              // SpeedButton26
    MOV,              // SpeedButton28
    MOVI,             // SpeedButton32
    FMATU,            // SpeedButton34
};

// The button a one-letter shortcut stands for (either case); nullopt for other characters.
std::optional<Botao> botao_do_atalho(char letra);

} // namespace korvel::editor
