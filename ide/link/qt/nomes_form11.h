#pragma once
// Design names of the MODBUS window's controls that the tests reach.

namespace korvel::link::qt::nomes_form11 {

inline constexpr const char* janela = "Form11";
inline constexpr const char* verifica_status = "Button1";
inline constexpr const char* ativa = "Button2";
inline constexpr const char* desativa = "Button3";
inline constexpr const char* le_endereco = "Button4";
inline constexpr const char* escreve_endereco = "Button5";
inline constexpr const char* status = "Label1";   // "MODBUS ATIVADO", ...
inline constexpr const char* endereco = "Label2"; // the address read back
inline constexpr const char* novo_endereco = "Edit1";
inline constexpr const char* timer_modbus = "TimerModbus";

} // namespace korvel::link::qt::nomes_form11
