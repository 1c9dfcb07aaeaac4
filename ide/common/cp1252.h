#pragma once
// Windows-1252 <-> UTF-8. Files and the serial line carry single Windows-1252 bytes; the program
// keeps UTF-8 inside. Our own table: Qt 6 has no 1252 codec without ICU.

#include <optional>
#include <string>
#include <string_view>

namespace korvel {

// Every byte has a meaning: the five holes of the code page (0x81, 0x8D, 0x8F, 0x90, 0x9D) read as
// the C1 control of the same number, so no byte of a damaged file is lost.
std::string cp1252_para_utf8(std::string_view bytes);

// nullopt when the text holds a character that Windows-1252 cannot store (or is not valid UTF-8).
std::optional<std::string> utf8_para_cp1252(std::string_view texto);

// As utf8_para_cp1252, but a character the code page lacks becomes "?" (and so does each byte of an
// invalid UTF-8 sequence at or above 0x80), so the rest of the text keeps its single bytes.
std::string utf8_para_cp1252_substituindo(std::string_view texto);

// Whether one Unicode code point can be stored in Windows-1252.
bool cabe_em_cp1252(char32_t cp);

// Decodes UTF-8 into code points; invalid sequences give nullopt.
std::optional<std::u32string> utf8_para_u32(std::string_view texto);
std::string u32_para_utf8(std::u32string_view texto);

// Length in characters (code points) of a valid UTF-8 text; bytes of invalid sequences count one each.
std::size_t comprimento_utf8(std::string_view texto);

} // namespace korvel
