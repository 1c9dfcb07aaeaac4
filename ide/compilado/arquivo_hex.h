#pragma once
// The download image: the model's configuration block and the program area behind it, taken from
// the firmware build's "PLC_download.hex" after every successful build. The serial page download
// sends it; the memory report shows its counts.

#include "ide/common/mensagem.h"
#include "ide/common/tabela.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace korvel::compilado {

inline constexpr const char* nome_arquivo_hex = "PLC_download.hex";
inline constexpr int tamanho_imagem = 64000;

// Byte 1 is the first byte of the configuration block; image byte k lands at flash byte address
// inicio_bloco + k - 1.
using TImagemDownload = Tabela1<std::uint8_t, tamanho_imagem>;

// The model's flash byte addresses, as the compile took them from the model table.
struct MapaHex {
    unsigned inicio_programa = 0;
    unsigned limite_flash = 0;
    unsigned inicio_bloco = 0; // configuration block, first byte
    unsigned fim_bloco = 0;    // configuration block, last byte
    unsigned tamanho_bloco() const { return fim_bloco - inicio_bloco + 1; }
};

struct ImagemHex {
    TImagemDownload imagem_download{};
    int total_download = 0; // bytes to send: the block's size plus the program bytes
    int bytes_dados = 0;    // data bytes of the block's records
    int bytes_programa = 0; // data bytes of the program area's records
    // The block and program together are larger than the image: the counts are whole (the size
    // check reports them) but the image is cut and must not be sent.
    bool imagem_cortada = false;
    // Lines of the file, for the status window's progress bar (its maximum is linhas - 1).
    int linhas = 0;
};

// A file that cannot be read or is not a sound Intel HEX image: the box to show and, when one line
// is at fault, its number (from 1).
struct ErroHex {
    Mensagem mensagem;
    int linha = 0;
};

// Hexadecimal text to number: 0-9, A-F and a-f are digits, taken left to right; any other character
// is skipped; empty text gives 0.
std::uint32_t hextoint(std::string_view texto);

// Reads the text of a HEX file into `saida`. On error `saida` is left as it was.
std::optional<ErroHex> le_hex(std::string_view texto, const MapaHex& mapa, ImagemHex& saida);

// Reads `pasta_firmware`/PLC_download.hex into `saida`. On error `saida` is left as it was.
std::optional<ErroHex> Le_arquivo_hex(const std::filesystem::path& pasta_firmware, const MapaHex& mapa,
                                      ImagemHex& saida);

} // namespace korvel::compilado
