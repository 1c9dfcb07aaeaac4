#pragma once
// The user's files (program, menu, sheet) are read through here: at most a format's size, never
// waiting on a pipe or a device named by mistake, and with one message for what went wrong.

#include "ide/common/mensagem.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace korvel {

struct LeituraArquivo {
    std::vector<std::uint8_t> bytes; // the first `maximo` bytes, fewer for a shorter file
    std::optional<Mensagem> erro;    // set when nothing could be read
    int codigo = 0;                  // the system's error number, with `erro`
};

// A folder, a pipe or a device is refused as no file of ours.
LeituraArquivo le_arquivo(const std::filesystem::path& caminho, std::size_t maximo);

// The same, for a file that must be read whole: one longer than `maximo` is refused (EFBIG).
LeituraArquivo le_arquivo_inteiro(const std::filesystem::path& caminho, std::size_t maximo);

// "Não foi possível <acao> o arquivo "<caminho>"." and the system's reason, titled "ERRO !!!".
Mensagem erro_arquivo(std::string_view acao, const std::filesystem::path& caminho, int erro);

} // namespace korvel
