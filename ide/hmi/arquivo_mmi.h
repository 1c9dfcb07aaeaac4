#pragma once
// The menu file (".mmi"): 15 records of 1260 bytes, no header. A record holds five fields, each a
// length byte and 250 Windows-1252 bytes: line-1 text, operand and multiplier joined by "!", then
// line-2 text, type, operand and multiplier. The line-1 type is not stored; the reader infers it.

#include "ide/common/mensagem.h"
#include "ide/hmi/linha_menu.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace korvel::hmi {

inline constexpr const char* extensao_mmi = "mmi";
inline constexpr std::size_t tamanho_campo_mmi = 250;
inline constexpr std::size_t tamanho_registro_mmi = 1260;
inline constexpr std::size_t tamanho_arquivo_mmi = tamanho_registro_mmi * num_linhas_menu;

// One record's five fields, as UTF-8 text.
using TRegistroMenu = std::array<std::string, 5>;

// `monta_registros_mmi`: the records a save writes for the rows.
std::array<TRegistroMenu, num_linhas_menu> monta_registros_mmi(const Menu& menu);

// The file's bytes (18,900). Bytes after a text are zero; a character Windows-1252 lacks becomes "?".
std::vector<std::uint8_t> bytes_arquivo_mmi(const Menu& menu);

// Why the menu cannot be saved, or nullopt: a "!" in a line-1 text, operand or multiplier would
// split the field on reading, a field over 250 bytes would be cut, and a line-2 type that is none
// of the list's would make a file that no open takes.
std::optional<Mensagem> recusa_salvar_mmi(const Menu& menu);

// The refusal of `bytes`, read from `caminho`, as no menu file: it holds no whole record (an empty
// file included), or one of its first 15 records could not come from a save (a length byte above
// 250, or a line-2 type that is none of the list's). nullopt for a menu file.
std::optional<Mensagem> recusa_arquivo_mmi(const std::filesystem::path& caminho,
                                           std::span<const std::uint8_t> bytes);

// The whole records at the start of `bytes`, at most 15; later ones are ignored. A length the
// field cannot hold reads as the whole field.
std::vector<TRegistroMenu> decodifica_registros_mmi(std::span<const std::uint8_t> bytes);

// Restores the rows from the records read (fewer than 15 leave the rest as fresh rows) and infers
// each line-1 type. The operand lists follow the loaded types through atualizaOPL1/atualizaOPL2
// only; the interactive type rules never run.
void aplica_registros_mmi(Menu& menu, const std::vector<TRegistroMenu>& registros);

// "&Abrir...": removes what a killed save of the file left, reads the file (read-only) and restores
// the rows. A file that cannot be opened or read, or that recusa_arquivo_mmi refuses, changes
// nothing and gives the message to show.
std::optional<Mensagem> abre_arquivo_mmi(const std::filesystem::path& caminho, Menu& menu);

// "Salvar Como...": refuses as recusa_salvar_mmi says, otherwise writes the file as a document
// (gravacao.h). The error to show, or nullopt.
std::optional<Mensagem> salva_arquivo_mmi(const std::filesystem::path& caminho, const Menu& menu);

} // namespace korvel::hmi
