#pragma once
// Design names of the link settings window's controls that the tests reach.

namespace korvel::simuladores::tank_level::qt::nomes_form2 {

inline constexpr const char* janela = "Form2";
inline constexpr const char* topico = "Text1"; // "Linktopic"
inline constexpr const char* nome_botao1 = "Text2";
inline constexpr const char* nome_botao2 = "Text3";
inline constexpr const char* gravar = "Command3";      // "Gravar ajustes"
inline constexpr const char* troca_nomes = "Command4"; // "Troca nome Botões"
inline constexpr const char* fechar = "Command5";

} // namespace korvel::simuladores::tank_level::qt::nomes_form2
