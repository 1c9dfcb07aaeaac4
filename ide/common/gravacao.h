#pragma once
// Every file the program writes goes through here: an exclusive temporary file of an unpredictable
// name in the destination's folder, then a rename over the destination. Neither name is ever opened
// through a link someone placed there, and a failed write leaves the old file as it was.

#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

namespace korvel {

struct OpcoesGravacao {
    // Permission bits of the new file; by default 0666 less the umask.
    std::optional<unsigned> permissoes;
    // The data and the rename reach the disk before the call returns (files the user keeps).
    bool duravel = false;
};

// Writes `conteudo` as `destino`. A link at `destino` is replaced by the file, not followed.
std::error_code grava_arquivo(const std::filesystem::path& destino, std::string_view conteudo,
                              const OpcoesGravacao& opcoes = {});

// Whether `nome` is one of the temporaries grava_arquivo makes for a destination named `destino`
// (".<destino>.<12 letters or digits>.tmp"), which a killed writer leaves behind.
bool e_temporario_de(std::string_view nome, std::string_view destino);

} // namespace korvel
