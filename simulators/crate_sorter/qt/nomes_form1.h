#pragma once
// Design names of the sorter window's controls that the tests reach. A picture's "figura"
// property says what it shows.

#include <QString>

namespace korvel::simuladores::crate_sorter::qt::nomes_form1 {

inline constexpr const char* janela = "Form1";
inline constexpr const char* planta = "Picture1";
inline constexpr const char* texto_recebido = "Label6"; // hidden: the last output text

inline constexpr const char* esteira_entrada = "Picture3";
inline constexpr const char* esteira_alta = "Picture18";
inline constexpr const char* esteira_baixa = "Picture19";
inline constexpr const char* elevador = "Picture20";
// The marks that show a belt or the elevator runs.
inline constexpr const char* marca_entrada = "Picture2";
inline constexpr const char* marca_alta = "Picture15";
inline constexpr const char* marca_baixa = "Picture4";
inline constexpr const char* marca_elevador = "Picture5";
inline constexpr const char* empurrador_alto = "Picture6";
inline constexpr const char* empurrador_baixo = "Picture14";
inline constexpr const char* lampadas[] = {"Picture16", "Picture17"};
// Sensor lights I3..I7.
inline constexpr const char* luzes[] = {"Picture7", "Picture8", "Picture13", "Picture11", "Picture12"};
inline constexpr const char* botoes[] = {"Picture9", "Picture10"}; // push buttons 1 and 2
inline constexpr const char* timer_planta = "Timer1";

// Box n; box 0 is the spare that stands for the empty elevator.
inline QString caixa(int n) {
    return QStringLiteral("Picture21(%1)").arg(n);
}

} // namespace korvel::simuladores::crate_sorter::qt::nomes_form1
