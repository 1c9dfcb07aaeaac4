// The HEX reader on arbitrary text. The first byte picks a memory map (a usual one, a large block,
// a block at 0, or one made of the next six bytes); the rest is the file.

#include "ide/compilado/arquivo_hex.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

using namespace korvel::compilado;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static auto saida = std::make_unique<ImagemHex>();
    if (size < 1) return 0;
    MapaHex mapa;
    switch (data[0] % 4) {
    case 0:
        mapa = {0x1200, 0x2000, 0x1000, 0x11FF};
        break;
    case 1:
        mapa = {0x4A00, 0x1F000, 0x1600, 0x49FF};
        break;
    case 2:
        mapa = {0x0200, 0x10000, 0x0000, 0x01FF};
        break;
    default:
        if (size < 7) return 0;
        mapa = {data[1] * 256u + data[2], 0x10000, data[3] * 256u + data[4], data[5] * 256u + data[6]};
        data += 6;
        size -= 6;
    }
    ++data;
    --size;
    const std::string_view texto(reinterpret_cast<const char*>(data), size);
    if (le_hex(texto, mapa, *saida)) return 0;

    const ImagemHex& img = *saida;
    const long long bloco = static_cast<long long>(mapa.fim_bloco) - mapa.inicio_bloco + 1;
    if (img.bytes_dados < 0 || img.bytes_programa < 0) std::abort();
    if (img.total_download != bloco + img.bytes_programa) std::abort();
    if (img.imagem_cortada != (img.total_download > tamanho_imagem)) std::abort();
    for (int k = img.total_download + 1; k <= tamanho_imagem; ++k)
        if (img.imagem_download[k] != 0) std::abort();
    return 0;
}
