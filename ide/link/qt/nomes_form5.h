#pragma once
// Design names of the model dialog's controls that the shell and the tests reach.

namespace korvel::link::qt::nomes_form5 {

inline constexpr const char* janela = "Form5";
inline constexpr const char* grupo = "GroupBox1";
inline constexpr const char* lista_modelos = "ComboBox1";
inline constexpr const char* aceitar = "Button1";
inline constexpr const char* sair = "Button2";
inline constexpr const char* timer_sonda = "TestaControlador"; // the probe's 50 ms tick

} // namespace korvel::link::qt::nomes_form5
