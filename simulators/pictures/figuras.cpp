/*
 * Holds the fixed table of plant pictures and checks the files on disk against it. figuras_plantas
 * exposes the table, and caminho_figura builds a file's path below a program folder.
 * figura_recusada walks the table's entries for one program: it reads each file's first 54 bytes
 * and its size, and passes them to bmp_inteiro. bmp_inteiro parses the BMP headers little-endian
 * and compares the size they call for with the file's size. The walk stops at the first missing or
 * failing file.
 */
#include "simulators/pictures/figuras.h"

#include <array>
#include <fstream>
#include <system_error>

namespace korvel::simuladores {

namespace {

// Sizes follow the controls that show them: a small box 585x645 twips and a big one 1050x645, the
// input belt 5235x1110, the elevator 1110x5235, the inflow stream 2160x430.
constexpr std::array<FiguraPlanta, 32> figuras{{
    {"crate_sorter", "separador_caixas", "caixa1.bmp", 39, 43},
    {"crate_sorter", "separador_caixas", "caixa2.bmp", 70, 43},
    {"crate_sorter", "separador_caixas", "esteirah1.bmp", 349, 74},
    {"crate_sorter", "separador_caixas", "esteirah2.bmp", 349, 74},
    {"crate_sorter", "separador_caixas", "esteirah3.bmp", 349, 74},
    {"crate_sorter", "separador_caixas", "esteirah4.bmp", 349, 74},
    {"crate_sorter", "separador_caixas", "esteirav1.bmp", 74, 349},
    {"crate_sorter", "separador_caixas", "esteirav2.bmp", 74, 349},
    {"crate_sorter", "separador_caixas", "esteirav3.bmp", 74, 349},
    {"crate_sorter", "separador_caixas", "esteirav4.bmp", 74, 349},
    {"crate_filler", "figuras_sis_enchimento", "rolo_meio1.bmp", 48, 48},
    {"crate_filler", "figuras_sis_enchimento", "rolo_meio2.bmp", 48, 48},
    {"crate_filler", "figuras_sis_enchimento", "rolo_meio3.bmp", 48, 48},
    {"crate_filler", "figuras_sis_enchimento", "rolo_meio4.bmp", 48, 48},
    {"crate_filler", "figuras_sis_enchimento", "rolo_ponta1.bmp", 48, 48},
    {"crate_filler", "figuras_sis_enchimento", "rolo_ponta2.bmp", 48, 48},
    {"crate_filler", "figuras_sis_enchimento", "rolo_ponta3.bmp", 48, 48},
    {"crate_filler", "figuras_sis_enchimento", "rolo_ponta4.bmp", 48, 48},
    {"crate_filler", "figuras_sis_enchimento", "rolo_motor1.bmp", 64, 48},
    {"crate_filler", "figuras_sis_enchimento", "rolo_motor2.bmp", 64, 48},
    {"crate_filler", "figuras_sis_enchimento", "rolo_motor3.bmp", 64, 48},
    {"crate_filler", "figuras_sis_enchimento", "rolo_motor4.bmp", 64, 48},
    {"tank_level", "figuras_bomba", "valvula_fechada.bmp", 170, 262},
    {"tank_level", "figuras_bomba", "valvula_aberta.bmp", 170, 262},
    {"tank_level", "figuras_bomba", "valv_fch.bmp", 48, 32},
    {"tank_level", "figuras_bomba", "valv_ab.bmp", 48, 32},
    {"tank_level", "figuras_bomba", "enchendo1.bmp", 144, 29},
    {"tank_level", "figuras_bomba", "enchendo2.bmp", 144, 29},
    {"tank_level", "figuras_bomba", "enchendo3.bmp", 144, 29},
    {"tank_level", "figuras_bomba", "Bomba1.bmp", 64, 48},
    {"tank_level", "figuras_bomba", "Bomba2.bmp", 64, 48},
    {"tank_level", "figuras_bomba", "Bomba3.bmp", 64, 48},
}};

} // namespace

// The span views the namespace-scope table, so it stays valid for the whole run and keeps the
// table's 32 entries in order.
std::span<const FiguraPlanta> figuras_plantas() {
    return figuras;
}

// For example, Bomba1.bmp becomes <pasta_programa>/figuras_bomba/Bomba1.bmp.
std::filesystem::path caminho_figura(const std::filesystem::path& pasta_programa, const FiguraPlanta& f) {
    return pasta_programa / f.pasta / f.arquivo;
}

namespace {

// Reads four bytes least significant first; the caller keeps pos + 3 inside the span, since
// indexing is unchecked here.
std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t pos) {
    return static_cast<std::uint32_t>(b[pos]) | static_cast<std::uint32_t>(b[pos + 1]) << 8 |
           static_cast<std::uint32_t>(b[pos + 2]) << 16 | static_cast<std::uint32_t>(b[pos + 3]) << 24;
}

std::uint16_t le16(std::span<const std::uint8_t> b, std::size_t pos) {
    // The bytes are promoted to int before the shift, so the high byte survives the << 8.
    return static_cast<std::uint16_t>(b[pos] | b[pos + 1] << 8);
}

constexpr std::size_t cabecalho_arquivo = 14;
// 54 bytes: the 14-byte file header plus the 40-byte info header, the furthest bmp_inteiro reads.
constexpr std::size_t maior_cabecalho_lido = cabecalho_arquivo + 40;

} // namespace

bool bmp_inteiro(std::span<const std::uint8_t> inicio, std::uintmax_t tamanho) {
    // 26 bytes are the least that hold the file header and the 12-byte OS/2 header that follows
    // it.
    if (inicio.size() < cabecalho_arquivo + 12 || inicio[0] != 'B' || inicio[1] != 'M') return false;
    // Offset 2 holds the declared file size, offset 10 the start of the pixel data and offset 14
    // the info header's own size.
    const std::uint64_t declarado = le32(inicio, 2);
    const std::uint64_t dados = le32(inicio, 10);
    const std::uint32_t info = le32(inicio, 14);
    std::int64_t largura = 0;
    std::int64_t altura = 0;
    std::uint16_t bits = 0;
    std::uint32_t compressao = 0;
    std::uint64_t tamanho_imagem = 0;
    if (info == 12) { // the old OS/2 header
        largura = le16(inicio, 18);
        altura = le16(inicio, 20);
        bits = le16(inicio, 24);
    } else {
        // Info headers larger than 40 bytes are accepted, and only the fields in their first 40
        // bytes are read.
        if (info < 40 || inicio.size() < maior_cabecalho_lido) return false;
        // Width and height are signed here, so a negative height comes through for the top-down
        // check below.
        largura = static_cast<std::int32_t>(le32(inicio, 18));
        altura = static_cast<std::int32_t>(le32(inicio, 22));
        bits = le16(inicio, 28);
        compressao = le32(inicio, 30);
        tamanho_imagem = le32(inicio, 34);
    }
    if (altura < 0) altura = -altura; // top-down rows
    // The pixel data must start after both headers, e.g. at 54 or later for a 40-byte info header.
    if (largura <= 0 || altura == 0 || dados < cabecalho_arquivo + info) return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    // Uncompressed rows are padded to four bytes; compressed data says its own size.
    std::uint64_t necessario = dados + tamanho_imagem;
    if (compressao == 0 || compressao == 3) {
        // Each row is rounded up to whole four-byte words: 39 pixels at 24 bits is 936 bits, (936
        // + 31) / 32 * 4 = 120 bytes, so 43 rows need 5160 bytes past the data offset.
        const std::uint64_t linha = (static_cast<std::uint64_t>(largura) * bits + 31) / 32 * 4;
        necessario = dados + linha * static_cast<std::uint64_t>(altura);
    }
    // The file must reach both the size the pixels need and the size the header declares.
    return tamanho >= necessario && tamanho >= declarado;
}

std::optional<FiguraRecusada> figura_recusada(const std::filesystem::path& pasta_programa,
                                              std::string_view programa) {
    for (const auto& f : figuras) {
        if (programa != f.programa) continue;
        const std::filesystem::path caminho = caminho_figura(pasta_programa, f);
        // The reported name always uses '/', whatever the platform's separator.
        const std::string nome = std::string(f.pasta) + "/" + f.arquivo;
        std::error_code ec;
        // A missing path, an error, or anything not a regular file counts as missing rather than
        // damaged.
        if (!std::filesystem::is_regular_file(caminho, ec)) return FiguraRecusada{nome, false};
        // A failure here sets ec, which makes the file count as damaged below.
        const std::uintmax_t tamanho = std::filesystem::file_size(caminho, ec);
        std::array<std::uint8_t, maior_cabecalho_lido> inicio{};
        std::ifstream arquivo(caminho, std::ios::binary);
        arquivo.read(reinterpret_cast<char*>(inicio.data()), static_cast<std::streamsize>(inicio.size()));
        // A file that cannot be opened or is shorter than 54 bytes gives fewer bytes, which
        // bmp_inteiro then judges by its own length checks.
        const auto lidos = static_cast<std::size_t>(std::max<std::streamsize>(arquivo.gcount(), 0));
        if (ec || !bmp_inteiro(std::span(inicio).first(lidos), tamanho)) return FiguraRecusada{nome, true};
    }
    return std::nullopt;
}

} // namespace korvel::simuladores
