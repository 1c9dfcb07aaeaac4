#pragma once
// Design names of the port dialog's controls that the tests reach.

namespace korvel::link::qt::nomes_form9 {

inline constexpr const char* janela = "Form9";
inline constexpr const char* lista_portas = "ComboBox1";

} // namespace korvel::link::qt::nomes_form9
