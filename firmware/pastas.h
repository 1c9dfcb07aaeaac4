#pragma once
// Writes the 71 model firmware folders into a runtime folder from one template (firmware/modelo)
// and the model table. Each folder gets the template files plus "modelo.h" and "modelo.mk" with the
// model's chip, memory map and table sizes; the USB models also get their build script.
//
// A user's files are never overwritten: a file is written when it is missing, or when it still
// holds exactly what an earlier generation wrote there (recorded, by hash, in the folder's
// ".korvel_gerado"), so template updates reach untouched folders and edits stay.

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "ide/modelos/modelos.h"

namespace korvel::firmware {

// The USB models' build script, which the compile runs in place of "make" after "make clean".
inline constexpr std::string_view nome_script_monta = "monta.sh";
// Records what the generator wrote in a folder.
inline constexpr std::string_view nome_registro = ".korvel_gerado";

// The record's entries, name -> hash, from its text; lines of another form are skipped. A folder's
// record is outside input: anyone may have edited it.
std::map<std::string, std::string> registro_de_texto(std::string_view texto);
// The record's text for those entries.
std::string texto_registro(const std::map<std::string, std::string>& registro);

// Template files copied into every folder (the script only into the USB models' folders).
inline constexpr std::string_view arquivos_modelo[] = {"firmware.h", "firmware.c",  "entrada.c",
                                                       "makefile",   "firmware.ld", "programa.ld"};

// The folder of a table name ("\a\b" becomes raiz/a/b). Each part that already exists under
// another letter case is taken as it is, since the names are case-insensitive; missing parts keep
// the table's spelling.
std::filesystem::path resolve_pasta(const std::filesystem::path& raiz, std::string_view pasta_firmware);

// The per-model files.
std::string texto_modelo_h(const modelos::TModeloControlador& m);
std::string texto_modelo_mk(const modelos::TModeloControlador& m);

struct RelatorioGeracao {
    int escritos = 0;                  // files created or brought up to date
    int iguais = 0;                    // already as generated
    int temporarios_removidos = 0;     // left by a killed earlier run
    std::vector<std::string> mantidos; // changed by the user, left alone (paths)
    std::vector<std::string> avisos;   // handled, and the run goes on (an unreadable record)
    std::vector<std::string> erros;    // one message per failure; other folders go on
    bool ok() const { return erros.empty(); }
};

// `pasta_modelo` holds the template files; `destino` is the runtime folder. Every file is read through
// the common reader: regular files only, never waiting on a pipe, at most `limite_leitura` bytes. A
// record that cannot be read counts as missing. Before a folder is written, the temporaries of the
// names written there that a killed run left (older than `idade_temporario_abandonado`) are removed.
inline constexpr std::size_t limite_leitura = 1 << 20;
inline constexpr std::chrono::seconds idade_temporario_abandonado{60};
RelatorioGeracao gera_pastas(const std::filesystem::path& pasta_modelo, const std::filesystem::path& destino);

} // namespace korvel::firmware
