#pragma once
// Design names of the memory monitor's controls. Each field is named by MonitorMemorias::nome_campo.

namespace korvel::simulation::qt::nomes_form4 {

inline constexpr const char* janela = "Form4";
inline constexpr const char* paginas = "PageControl1"; // five pages of 60 memories, "M1-M60", ...

} // namespace korvel::simulation::qt::nomes_form4
