#pragma once
// Design names of the filler window's controls that the tests reach. A picture's "figura"
// property says what it shows.

#include <QString>

namespace korvel::simuladores::crate_filler::qt::nomes_form1 {

inline constexpr const char* janela = "Form1";
inline constexpr const char* planta = "Picture1";
inline constexpr const char* texto_recebido = "Label1"; // hidden: the last output text

inline constexpr const char* caixa = "Picture2";
inline constexpr const char* conteudo = "Picture13"; // over the box
inline constexpr const char* derrame = "Picture14";  // over the rollers
inline constexpr const char* jorro = "Picture12";
inline constexpr const char* ponta = "Picture6"; // the belt's last roller
inline constexpr const char* motor = "Picture7";
inline constexpr const char* lampadas[] = {"Picture10",
                                           "Picture11"};          // red on the plant, yellow on the window
inline constexpr const char* luzes[] = {"Picture9", "Picture8"};  // the sensor lights
inline constexpr const char* botoes[] = {"Picture3", "Picture4"}; // push buttons 1 and 2
inline constexpr const char* timer_planta = "Timer1";

// The conveyor's roller i, from 0.
inline QString rolo(int i) {
    return QStringLiteral("Picture5(%1)").arg(i);
}

} // namespace korvel::simuladores::crate_filler::qt::nomes_form1
