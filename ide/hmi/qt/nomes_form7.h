#pragma once
// Design names of the menu designer's controls, shared by the window and whoever finds them
// (the shell, the tests). Row controls are "<array>_<row>", rows 1..15.

#include <QString>

namespace korvel::hmi::qt::nomes_form7 {

inline constexpr const char* janela = "Form7";
inline constexpr const char* barra_menu = "ActionMainMenuBar1";
inline constexpr const char* abrir = "FileOpen1";
inline constexpr const char* salvar_como = "FileSaveAs1";
inline constexpr const char* monta_codigo = "SpeedButton1"; // "Montar Código"
inline constexpr const char* grupo_linhas = "GroupBox1";
inline constexpr const char* codigo_gerado = "memo1"; // hidden

// The row arrays, in the order the rows' columns are built.
inline constexpr const char* rotulos_l1 = "rotulos_l1";
inline constexpr const char* textos_l1 = "textos_l1";
inline constexpr const char* tipos_l1 = "tipos_l1";
inline constexpr const char* operandos_l1 = "operandos_l1";
inline constexpr const char* mults_l1 = "mults_l1";
inline constexpr const char* rotulos_l2 = "rotulos_l2";
inline constexpr const char* textos_l2 = "textos_l2";
inline constexpr const char* tipos_l2 = "tipos_l2";
inline constexpr const char* operandos_l2 = "operandos_l2";
inline constexpr const char* mults_l2 = "mults_l2";
inline constexpr const char* arranjos[] = {rotulos_l1, textos_l1, tipos_l1, operandos_l1, mults_l1,
                                           rotulos_l2, textos_l2, tipos_l2, operandos_l2, mults_l2};

// The control of array `arranjo` on row r.
inline QString na_linha(const char* arranjo, int r) {
    return QLatin1String(arranjo) + u'_' + QString::number(r);
}

} // namespace korvel::hmi::qt::nomes_form7
