#pragma once
// "Montar Código": the menu rows become "ihm.c", one function `ihm_exe` that the firmware calls once
// per scan. The rows are checked first: every operand, count and multiplier a template writes must
// be an item of the list its type offers, and every table cell it can reach must lie inside the
// model's firmware tables, so no menu (not even a crafted menu file) puts other code into the
// firmware or writes past a table.

#include "ide/common/mensagem.h"
#include "ide/hmi/linha_menu.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace korvel::hmi {

// The firmware tables a menu may reach (highest usable index of each).
struct TabelasFirmware {
    int M;
    int R;
    int L;
    int E; // EEPROM cells; cell 0 is never written
};
// nullopt for a number without a model row.
std::optional<TabelasFirmware> tabelas_firmware(int tipo_controlador);

struct CodigoIhm {
    std::vector<std::string> linhas; // empty when refused
    std::optional<Mensagem> erro;    // the row and control that were refused
    // The rows filled in that got no screen code, each with what it lacks; the code is the same.
    std::optional<Mensagem> aviso;
};

// `gera_codigo_ihm`: the lines of "ihm.c" for model `tipo_controlador`.
CodigoIhm gera_codigo_ihm(const Menu& menu, int tipo_controlador);

// The folder "ihm.c" goes into: the model's firmware folder under `dir_ihm` (names matched without
// regard to letter case) when the model has an HMI folder, otherwise `dir_ihm` itself.
std::filesystem::path pasta_destino_ihm(int tipo_controlador, const std::filesystem::path& dir_ihm);

struct ResultadoMontagem {
    std::optional<Mensagem> erro;
    std::filesystem::path arquivo;   // the "ihm.c" written, when no error
    std::vector<std::string> linhas; // what it holds
    std::optional<Mensagem> aviso;   // as CodigoIhm's, to show once the file is written
};

// The button: generates, then writes "ihm.c" (CR LF, Windows-1252) through a temporary file and a
// rename. A refused menu or a missing folder writes nothing.
ResultadoMontagem monta_codigo_ihm(const Menu& menu, int tipo_controlador,
                                   const std::filesystem::path& dir_ihm);

} // namespace korvel::hmi
