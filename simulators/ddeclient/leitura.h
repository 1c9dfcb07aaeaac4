#pragma once
// Reading the output text that Korvel1 publishes in "enviadde": one character per relay and output
// (R n at 2n - 1, Q n at 2n) and then "M" groups. The text may come cut short (it is published in
// growing pieces) and always arrives with a closing CR LF, so every reader takes what is there.

#include <optional>
#include <string>
#include <string_view>

namespace korvel::simuladores {

// The conversation every simulator opens, its output item and its end word.
inline constexpr std::string_view topico_ligacao = "Korvel1|Editor LADDER >>> KORVEL1";
inline constexpr std::string_view item_saida = "enviadde";

// The text's first three characters read "fim".
bool e_fim(std::string_view texto);

// Output Q k (k >= 1): the character at position 2k when it is '0' or '1'; anything else, or a text
// too short, leaves the output as it was (nullopt).
std::optional<bool> saida_q(std::string_view texto, int k);

// The raw character at position 2k, whatever it is; nullopt past the end of the text.
std::optional<char> caractere_q(std::string_view texto, int k);

// The group after the k-th "M" (k >= 1), up to the next "M" or the end of the text; nullopt when the
// text holds fewer than k "M"s.
std::optional<std::string_view> grupo_m(std::string_view texto, int k);

// The decimal number a text begins with (an optional sign, then digits), 0 if none; saturates at the
// range of int.
int numero_inicial(std::string_view texto);

// A current of 4..20 mA for a raw value of 0..1000: 4 + 16 * raw / 1000.
double miliamperes(double bruto);

// A value as "#0.00": two decimals, at least one digit before the point.
std::string formata_ma(double ma);

// What an output display shows for the group after the k-th "M": nullopt (unchanged) when the text
// holds fewer than k "M"s.
std::optional<std::string> display_grupo_m(std::string_view texto, int k);

} // namespace korvel::simuladores
