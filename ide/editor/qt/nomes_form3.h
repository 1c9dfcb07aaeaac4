#pragma once
// Design names of the status window's controls that the compile and write wiring and the tests read.

namespace korvel::editor::qt::nomes_form3 {

inline constexpr const char* janela = "Form3";

// The three compile steps and, in the other modes, the activity caption in their place.
inline constexpr const char* passo_analisa = "Label1";
inline constexpr const char* passo_monta = "Label2";
inline constexpr const char* passo_compila = "Label3";
inline constexpr const char* atividade = "Label4";

// The report: each value beside its caption, and the closing line.
inline constexpr const char* legenda_memoria_util = "Label5";
inline constexpr const char* legenda_memoria_programa = "Label6";
inline constexpr const char* legenda_memoria_dados = "Label10";
inline constexpr const char* legenda_memoria_usada = "Label12";
inline constexpr const char* memoria_util = "Label7";
inline constexpr const char* memoria_programa = "Label8";
inline constexpr const char* memoria_dados = "Label11";
inline constexpr const char* memoria_usada = "Label13";
inline constexpr const char* conclusao = "Label9";

} // namespace korvel::editor::qt::nomes_form3
