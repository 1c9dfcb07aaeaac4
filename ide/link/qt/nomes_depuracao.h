#pragma once
// The design names of the main window's controls that online debugging drives, shared by its
// controller and whoever finds them (the tests).

#include <QLatin1StringView>

namespace korvel::link::qt::nomes_depuracao {

inline constexpr QLatin1StringView SpeedButton29{"SpeedButton29"}; // "Depuração"
inline constexpr QLatin1StringView Timer4{"Timer4"};               // the poll's tick

// Disabled while debugging runs: "Conecta / Grava PLC", "Compila", "Simul".
inline constexpr QLatin1StringView SpeedButton27{"SpeedButton27"};
inline constexpr QLatin1StringView SpeedButton18{"SpeedButton18"};
inline constexpr QLatin1StringView SpeedButton11{"SpeedButton11"};
inline constexpr QLatin1StringView bloqueados[] = {SpeedButton27, SpeedButton18, SpeedButton11};

// The palette boxes, enabled again when debugging stops.
inline constexpr QLatin1StringView paleta[] = {QLatin1StringView{"GroupBox1"}, QLatin1StringView{"GroupBox2"},
                                               QLatin1StringView{"GroupBox3"}};

} // namespace korvel::link::qt::nomes_depuracao
