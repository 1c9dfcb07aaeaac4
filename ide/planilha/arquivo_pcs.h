#pragma once
// The sheet file (".pcs"): eleven lines, each the decimal item index of one combo in file order,
// ended by CR LF. Nothing else is stored; opening a sheet sets the combos only, never the lines a
// "Monta Código" produced.

#include "ide/common/mensagem.h"
#include "ide/planilha/planilha.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace korvel::planilha {

inline constexpr const char* extensao_pcs = "pcs";

// The file's text for `estado`.
std::string texto_arquivo_pcs(const EstadoPlanilha& estado);

struct LeituraPcs {
    std::optional<EstadoPlanilha> estado; // set only when every line passed
    std::optional<Mensagem> erro;
};

// Reads the first eleven lines (LF or CR LF; later lines are ignored). Each must be a decimal item
// index within its combo's list; the whole text is checked before anything is taken. A refusal names
// the file `caminho` it came from.
LeituraPcs le_texto_pcs(std::string_view texto, const std::filesystem::path& caminho);

// Removes what a killed save of the file left, then opens and reads it. A file that cannot be read,
// or that le_texto_pcs refuses, gives the message to show and no state.
LeituraPcs abre_arquivo_pcs(const std::filesystem::path& caminho);

// Writes the file as a document (gravacao.h): through a link to a file that file is replaced, and a
// read-only file is refused. The error to show, or nullopt.
std::optional<Mensagem> salva_arquivo_pcs(const std::filesystem::path& caminho, const EstadoPlanilha& estado);

} // namespace korvel::planilha
