#pragma once
// The design names of the menu designer's controls, shared by the window and whoever finds them
// (the shell, the tests). Row controls are "<array>_<row>", rows 1..15.

#include <QLatin1StringView>
#include <QString>

namespace korvel::hmi::qt::nomes_form7 {

inline constexpr QLatin1StringView Form7{"Form7"};
inline constexpr QLatin1StringView ActionMainMenuBar1{"ActionMainMenuBar1"};
inline constexpr QLatin1StringView FileOpen1{"FileOpen1"};
inline constexpr QLatin1StringView FileSaveAs1{"FileSaveAs1"};
inline constexpr QLatin1StringView SpeedButton1{"SpeedButton1"}; // "Montar Código"
inline constexpr QLatin1StringView GroupBox1{"GroupBox1"};
inline constexpr QLatin1StringView memo1{"memo1"}; // the generated code, hidden

// The row arrays, in the order the rows' columns are built.
inline constexpr QLatin1StringView rotulos_l1{"rotulos_l1"};
inline constexpr QLatin1StringView textos_l1{"textos_l1"};
inline constexpr QLatin1StringView tipos_l1{"tipos_l1"};
inline constexpr QLatin1StringView operandos_l1{"operandos_l1"};
inline constexpr QLatin1StringView mults_l1{"mults_l1"};
inline constexpr QLatin1StringView rotulos_l2{"rotulos_l2"};
inline constexpr QLatin1StringView textos_l2{"textos_l2"};
inline constexpr QLatin1StringView tipos_l2{"tipos_l2"};
inline constexpr QLatin1StringView operandos_l2{"operandos_l2"};
inline constexpr QLatin1StringView mults_l2{"mults_l2"};
inline constexpr QLatin1StringView arranjos[] = {rotulos_l1, textos_l1, tipos_l1, operandos_l1, mults_l1,
                                                 rotulos_l2, textos_l2, tipos_l2, operandos_l2, mults_l2};

// The control of array `arranjo` on row r.
inline QString na_linha(QLatin1StringView arranjo, int r) {
    return QString(arranjo) + u'_' + QString::number(r);
}

} // namespace korvel::hmi::qt::nomes_form7
