#pragma once
// The port file "config.prx" in the start-up directory: one 11-byte record, a length byte then ten
// name bytes, holding the name of the serial port ("ttyUSB0"). Read once at start-up; written when
// the user picks a port and by the write and recovery sequences, all through salva_ajuste_com.
//
// A port name is the device's bare name under the device folder: letters, digits and "_" only, 1..10
// characters. A name read from the file is checked before it reaches an open or an argument list;
// anything else is replaced by the default.

#include "ide/common/mensagem.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace korvel::link {

inline constexpr const char* nome_arquivo_porta = "config.prx";
inline constexpr const char* porta_padrao = "ttyS0";
inline constexpr std::size_t tamanho_nome_porta = 10;
inline constexpr std::size_t tamanho_registro_porta = 1 + tamanho_nome_porta;

// Where port names resolve: $KORVEL_DISPOSITIVOS when set (tests link their pty there), else /dev.
std::filesystem::path pasta_dispositivos();

bool nome_porta_valido(std::string_view nome);

// The device a port name opens: the device folder + the name. Only for a valid name.
std::filesystem::path caminho_porta(const std::filesystem::path& pasta, std::string_view nome);

// The record's bytes for a valid name; the bytes after the name are zero.
std::array<std::uint8_t, tamanho_registro_porta> registro_porta(std::string_view nome);

// The name a file's bytes hold, or the default when they hold no valid one (short file, length 0,
// a name with "/", "..", a leading "-" or bytes outside the allowed set). A length above 10 is read
// as 10.
std::string decodifica_registro_porta(std::span<const std::uint8_t> bytes);

// `le_ajuste_com`: the name in dir/"config.prx", or the default when the file is missing or
// unreadable. Never throws.
std::string le_ajuste_com(const std::filesystem::path& dir_inicial);

// `salva_ajuste_com`: writes dir/"config.prx" through the common writer (a temporary file, synced, then a rename). A name that is
// not valid (longer than 10 characters among them) is refused and nothing is written. Returns the
// message to show, or nothing when saved.
std::optional<Mensagem> salva_ajuste_com(const std::filesystem::path& dir_inicial, std::string_view nome);

} // namespace korvel::link
