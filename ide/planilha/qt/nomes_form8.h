#pragma once
// Design names of the communication sheet's controls that the tests reach. The combos' names are
// the sheet's own (planilha::nomes_combos).

namespace korvel::planilha::qt::nomes_form8 {

inline constexpr const char* janela = "Form8";
inline constexpr const char* barra_menu = "ActionMainMenuBar1";
inline constexpr const char* abrir = "FileOpen1";
inline constexpr const char* salvar_como = "FileSaveAs1";
inline constexpr const char* monta_codigo = "Button2"; // "Monta Código"
inline constexpr const char* memo1 = "Memo1";          // hidden
inline constexpr const char* codigo_gerado = "Memo2";  // hidden; the lines "Monta Código" gives

} // namespace korvel::planilha::qt::nomes_form8
