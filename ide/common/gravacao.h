#pragma once
// Every file the program writes goes through here: an exclusive temporary file of an unpredictable
// name in the destination's folder, locked while it is written, then a rename over the destination.
// Neither name is ever opened through a link someone placed there, and a failed write leaves the old
// file as it was. A temporary a killed writer left is removed by the next write of the same file.

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <system_error>

namespace korvel {

struct OpcoesGravacao {
    // Permission bits of the new file; by default 0666 less the umask.
    std::optional<unsigned> permissoes;
    // The data and the rename reach the disk before the call returns (files the user keeps).
    bool duravel = false;
    // A document the user named. The name stands for the file it designates: a link to a regular
    // file is followed and that file replaced, the link kept; the file replaced keeps its permission
    // bits, and one that could not be written in place (read-only) is refused; a dangling link is
    // replaced by the file; a link to anything but a regular file, or a name that is neither a file
    // nor a link, is refused. Without it a link at the name is replaced, never followed.
    bool documento = false;
    // Runs once the temporary is whole, just before the rename: tests stop a save there.
    std::function<void(const std::filesystem::path& temporario)> antes_de_renomear;
};

// What the user's documents (program, menu, sheet) pass.
inline OpcoesGravacao opcoes_documento() {
    OpcoesGravacao o;
    o.duravel = true;
    o.documento = true;
    return o;
}

// Writes `conteudo` as `destino`.
std::error_code grava_arquivo(const std::filesystem::path& destino, std::string_view conteudo,
                              const OpcoesGravacao& opcoes = {});

// Removes what killed writers left for `destino` (the file a document's link names, with
// `opcoes.documento`): our temporaries of that name that no writer holds. A removal that fails, a
// folder that cannot be read, are no error; grava_arquivo does this itself, openers call it. Returns
// how many were removed.
int remove_temporarios_abandonados(const std::filesystem::path& destino, const OpcoesGravacao& opcoes = {});

// Whether `nome` is one of the temporaries grava_arquivo makes for a destination named `destino`
// (".<destino>.<12 letters or digits>.tmp"), which a killed writer leaves behind.
bool e_temporario_de(std::string_view nome, std::string_view destino);

} // namespace korvel
