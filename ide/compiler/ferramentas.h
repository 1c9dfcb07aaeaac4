#pragma once
// The outside tool runs of a compile and of the avrdude write, as argument lists: "make clean",
// then "make" or the USB models' build script, in the model's firmware folder; avrdude with the
// port and the model's part. Nothing here runs a tool or reaches a shell.

#include "ide/common/ferramenta.h"
#include "ide/modelos/modelos.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace korvel::compiler {

// The programs, found on PATH unless a test names them by path.
struct ProgramasFerramentas {
    std::string make = "make";
    std::string avrdude = "avrdude";
};

// The USB models' build script in their firmware folder.
inline constexpr std::string_view script_montagem = "monta.sh";

// `base` + the table's folder name ("\Kt\Ihm" is base/Kt/Ihm). The table's names are
// case-insensitive: each part that exists under another letter case is taken as it is.
std::filesystem::path pasta_firmware_de(const std::filesystem::path& base, std::string_view pasta_firmware);

ExecucaoFerramenta executa_make_clean(const std::filesystem::path& pasta,
                                      const ProgramasFerramentas& programas = {});
// "make", or the folder's build script by its full path for the models built by script.
ExecucaoFerramenta executa_make(const modelos::TModeloControlador& m, const std::filesystem::path& pasta,
                                const ProgramasFerramentas& programas = {});

// The table's avrdude part as Debian's avrdude knows it (its m164 is "m164p").
std::string parte_avrdude_instalada(std::string_view parte);

// The avrdude write of "PLC_download.hex" in `pasta`; nullopt for a model with no avrdude part
// (model 71): nothing is started, the caller goes on as after the write.
std::optional<ExecucaoFerramenta> grava_avrdude(const modelos::TModeloControlador& m,
                                                const std::filesystem::path& pasta, const std::string& porta,
                                                const ProgramasFerramentas& programas = {});

// One step of the tool wait on the progress bar: the position moves by `passo`, never past
// `maximo`, and a bar that reaches its maximum starts again from 0.
int avanca_barra(int posicao, int passo, int maximo);

} // namespace korvel::compiler
