#pragma once
// Small text helpers shared by the core libraries.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {

// Plain decimal, as the program prints numbers.
std::string decimal(long long v);

// The integer test of operand and parameter entry: fails on an empty text and on any character that is not a
// decimal digit; leading zeros are allowed and mean the same number (never octal). Values beyond the range of
// int32 fail too.
std::optional<std::int32_t> testa_inteiro(std::string_view t);

// Characters first..last (1-based, inclusive, clipped to the text).
std::string_view trecho(std::string_view t, int primeiro, int ultimo);

// Splits on ';' the way the program's parameter fields are read: each ';' ends a field; text after
// the last ';' is dropped.
std::vector<std::string> campos_ponto_virgula(std::string_view t);

} // namespace korvel
