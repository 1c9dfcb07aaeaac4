#pragma once
// Design names of the firmware recovery dialog's controls that the tests reach.

namespace korvel::link::qt::nomes_form6 {

inline constexpr const char* janela = "Form6";
inline constexpr const char* grupo_passos = "GroupBox1"; // the six steps, Label1..Label6
inline constexpr const char* botao = "Button1";          // "Conectar", then "Atualiza Firmware"
inline constexpr const char* timer_gravacao = "Timer3";

} // namespace korvel::link::qt::nomes_form6
