/*
 * Builds HEX text record by record and checks le_hex and Le_arquivo_hex. le_hex lays the
 * configuration block and then the program area into a one-based download image; Le_arquivo_hex
 * reads the folder's PLC_download.hex. The memory map gives the program's start and the block's
 * first and last addresses. The block always counts at its full size in the total, but only an
 * unbroken run from its start is copied. A bad file must be refused, with the line at fault, and
 * must leave the image untouched.
 */
#include "ide/compilado/arquivo_hex.h"
#include "tests/support/pasta_temporaria.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <vector>

#include <sys/stat.h>

using namespace korvel;
using namespace korvel::compilado;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes one record: a colon, the count, a four-digit address, the type, the data, and a checksum
// that makes all the bytes sum to 0 mod 256. For the end record, 0+0+0+1 = 1, which gives FF.
std::string registro(unsigned endereco, const Bytes& dados, unsigned tipo = 0) {
    char buf[32];
    std::string s = ":";
    // The address enters the sum as its high and low bytes, because the checksum covers bytes.
    unsigned soma = static_cast<unsigned>(dados.size()) + (endereco >> 8) + (endereco & 0xFF) + tipo;
    std::snprintf(buf, sizeof buf, "%02X%04X%02X", static_cast<unsigned>(dados.size()), endereco, tipo);
    s += buf;
    for (auto b : dados) {
        std::snprintf(buf, sizeof buf, "%02X", b);
        s += buf;
        soma += b;
    }
    // The outer % 256 turns a sum that is already a multiple of 256 into 00 instead of 100.
    std::snprintf(buf, sizeof buf, "%02X", (256 - soma % 256) % 256);
    return s + buf + "\r\n";
}

const std::string fim_arquivo = ":00000001FF\r\n";

// `n` bytes starting at `endereco`, as 16-byte records (the last one shorter), each byte a
// recognisable function of its address.
std::string corrida(unsigned endereco, unsigned n, std::uint8_t semente, Bytes* saida = nullptr) {
    std::string s;
    for (unsigned feito = 0; feito < n; feito += 16) {
        Bytes d;
        for (unsigned j = feito; j < std::min(n, feito + 16); ++j)
            d.push_back(static_cast<std::uint8_t>(semente + j * 7 + (j >> 8)));
        if (saida) saida->insert(saida->end(), d.begin(), d.end());
        s += registro(endereco + feito, d);
    }
    return s;
}

// Firmware at 0, the block at 0x1000..0x11FF, the program from 0x1200.
const MapaHex mapa_1000{0x1200, 0x2000, 0x1000, 0x11FF};

struct Leitura {
    std::optional<ErroHex> erro;
    std::unique_ptr<ImagemHex> img = std::make_unique<ImagemHex>();
};

Leitura le(const std::string& texto, const MapaHex& mapa = mapa_1000) {
    Leitura l;
    l.erro = le_hex(texto, mapa, *l.img);
    return l;
}

// The ASSERT inside the loop stops at the first wrong byte and names its one-based position.
void confere_bytes(const ImagemHex& img, int primeiro, const Bytes& esperado) {
    for (std::size_t i = 0; i < esperado.size(); ++i)
        ASSERT_EQ(img.imagem_download[primeiro + static_cast<int>(i)], esperado[i])
            << "byte " << primeiro + i;
}

void confere_zeros(const ImagemHex& img, int primeiro, int ultimo) {
    for (int k = primeiro; k <= ultimo; ++k)
        ASSERT_EQ(img.imagem_download[k], 0) << "byte " << k;
}

} // namespace

TEST(HexToInt, DigitsAndSkippedCharacters) {
    const struct {
        const char* texto;
        std::uint32_t valor;
    } casos[] = {{"1A", 26}, {"ff", 255}, {"1G", 1}, {"", 0}, {"0000", 0}, {"FFFF", 0xFFFF}, {"x7 f", 0x7F}};
    for (const auto& c : casos)
        EXPECT_EQ(hextoint(c.texto), c.valor) << c.texto;
}

TEST(LeHex, BlockThenProgramArea) {
    Bytes bloco, programa;
    const std::string texto = corrida(0x0000, 256, 3) + corrida(0x1000, 512, 50, &bloco) +
                              corrida(0x1200, 87, 90, &programa) + fim_arquivo;
    auto l = le(texto);
    ASSERT_FALSE(l.erro);
    EXPECT_EQ(l.img->bytes_dados, 512);
    EXPECT_EQ(l.img->bytes_programa, 87);
    EXPECT_EQ(l.img->total_download, 512 + 87);
    EXPECT_FALSE(l.img->imagem_cortada);
    // One line per record: 256/16 = 16, 512/16 = 32, 87 bytes make five full records and one of 7,
    // and there is one end record.
    EXPECT_EQ(l.img->linhas, 16 + 32 + 6 + 1);
    confere_bytes(*l.img, 1, bloco);
    confere_bytes(*l.img, 513, programa);
    confere_zeros(*l.img, 513 + 87, tamanho_imagem);
}

TEST(LeHex, BrokenBlockRunKeepsOnlyItsUnbrokenStart) {
    // 20 records of the block, then a gap: the rest of the block stays 0.
    Bytes bloco;
    const std::string texto =
        corrida(0x1000, 320, 50, &bloco) + corrida(0x1160, 64, 1) + corrida(0x1200, 32, 90) + fim_arquivo;
    auto l = le(texto);
    ASSERT_FALSE(l.erro);
    EXPECT_EQ(l.img->bytes_dados, 320);
    confere_bytes(*l.img, 1, bloco);
    confere_zeros(*l.img, 321, 512);
    EXPECT_EQ(l.img->total_download, 512 + 32);
}

TEST(LeHex, NoRecordAtTheProgramStart) {
    auto l = le(corrida(0x0000, 64, 3) + corrida(0x1000, 512, 50) + fim_arquivo);
    ASSERT_FALSE(l.erro);
    EXPECT_EQ(l.img->bytes_dados, 512);
    EXPECT_EQ(l.img->bytes_programa, 0);
    EXPECT_EQ(l.img->total_download, 512);
}

// A block of 13,312 bytes (0x1600..0x49FF) is read whole.
TEST(LeHex, LargeConfigurationBlock) {
    // 0x49FF - 0x1600 + 1 = 0x3400 = 13312 bytes.
    const MapaHex mapa{0x4A00, 0x1F000, 0x1600, 0x49FF};
    Bytes bloco, programa;
    auto l = le(corrida(0x1600, 13312, 11, &bloco) + corrida(0x4A00, 300, 5, &programa) + fim_arquivo, mapa);
    ASSERT_FALSE(l.erro);
    EXPECT_EQ(l.img->bytes_dados, 13312);
    EXPECT_EQ(l.img->total_download, 13312 + 300);
    confere_bytes(*l.img, 1, bloco);
    confere_bytes(*l.img, 13313, programa);
}

// The counts stay whole for the size check; the image keeps what fits and is marked as cut.
TEST(LeHex, ProgramLargerThanTheImage) {
    const MapaHex mapa{0x0200, 0x10000, 0x0000, 0x01FF};
    Bytes programa;
    auto l = le(corrida(0x0000, 512, 50) + corrida(0x0200, 64000, 9, &programa) + fim_arquivo, mapa);
    ASSERT_FALSE(l.erro);
    EXPECT_EQ(l.img->bytes_programa, 64000);
    EXPECT_EQ(l.img->total_download, 512 + 64000);
    EXPECT_TRUE(l.img->imagem_cortada);
    // Image slot k holds program byte k - 513, so the last slot holds programa[tamanho_imagem -
    // 513].
    EXPECT_EQ(l.img->imagem_download[tamanho_imagem], programa[tamanho_imagem - 512 - 1]);
}

// Line ends of any kind, trailing blanks and blank lines read the same as a clean file.
TEST(LeHex, LineEndsAndBlankLines) {
    const std::string limpo = corrida(0x1000, 512, 50) + corrida(0x1200, 40, 90) + fim_arquivo;
    std::string sujo;
    for (char c : limpo) {
        if (c == '\r') continue;
        // Each CRLF becomes two blanks, a CRLF and an extra LF, which adds trailing blanks and one
        // blank line per record.
        if (c == '\n')
            sujo += "  \r\n\n";
        else
            sujo += c;
    }
    auto a = le(limpo);
    auto b = le(sujo);
    ASSERT_FALSE(a.erro);
    ASSERT_FALSE(b.erro);
    EXPECT_EQ(a.img->imagem_download, b.img->imagem_download);
    EXPECT_EQ(b.img->total_download, 512 + 40);
    // Blank lines do not count as lines.
    EXPECT_EQ(b.img->linhas, a.img->linhas);
}

TEST(LeHex, GarbledFilesAreRefusedAndChangeNothing) {
    // The sound record's checksum is E2: 4 + 0x10 + 0 + 0 + 1 + 2 + 3 + 4 = 30, and 256 - 30 =
    // 226. So the E5 case is wrong only in its checksum.
    const std::string bom = registro(0x1000, {1, 2, 3, 4});
    const struct {
        const char* nome;
        std::string texto;
        int linha; // 0: no particular line
    } casos[] = {
        {"no colon", "1000000" + bom.substr(1), 2},
        {"bad hex digit", ":04100000010G0304E4\r\n", 2},
        {"count beyond the line", ":08100000010203\r\n", 2},
        {"count short of the line", ":021000000102030405E1\r\n", 2},
        {"odd digit count", ":0410000001020304E\r\n", 2},
        {"wrong checksum", ":0410000001020304E5\r\n", 2},
        {"only a colon", ":\r\n", 2},
        {"binary junk", std::string("\x00\xff\x01", 3) + "\r\n", 2},
        {"no end record", bom, 0},
        {"end record not last", fim_arquivo + bom, 0},
        {"empty file", "", 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The bad line comes second, after a sound one.
        const std::string texto = c.linha ? bom + c.texto + fim_arquivo : c.texto;
        Leitura l;
        // These preset values must survive any refused read.
        l.img->total_download = 1234;
        l.img->imagem_download[7] = 0x77;
        l.erro = le_hex(texto, mapa_1000, *l.img);
        ASSERT_TRUE(l.erro);
        EXPECT_EQ(l.erro->linha, c.linha);
        EXPECT_EQ(l.erro->mensagem.titulo, "ERRO !!!");
        EXPECT_NE(l.erro->mensagem.texto.find("PLC_download.hex"), std::string::npos);
        EXPECT_EQ(l.img->total_download, 1234);
        EXPECT_EQ(l.img->imagem_download[7], 0x77);
    }
}

TEST(LeHex, MemoryMapWithoutABlockIsRefused) {
    const std::string texto = corrida(0x1000, 32, 1) + fim_arquivo;
    // Both maps are refused: in the first the block's last address comes before its first, and in
    // the second the block runs past the program's start.
    EXPECT_TRUE(le(texto, {0x1200, 0x2000, 0x11FF, 0x1000}).erro);
    EXPECT_TRUE(le(texto, {0x1200, 0x20000, 0x0, 0x10000}).erro);
}

// A new read replaces the whole image: nothing of a larger earlier program is left behind.
TEST(LeHex, ReadingAgainReplacesTheWholeImage) {
    auto img = std::make_unique<ImagemHex>();
    ASSERT_FALSE(le_hex(corrida(0x1000, 512, 50) + corrida(0x1200, 4000, 9) + fim_arquivo, mapa_1000, *img));
    ASSERT_FALSE(le_hex(corrida(0x1000, 16, 50) + corrida(0x1200, 16, 9) + fim_arquivo, mapa_1000, *img));
    EXPECT_EQ(img->bytes_dados, 16);
    EXPECT_EQ(img->total_download, 512 + 16);
    // The smaller block leaves slots 17..512 at zero, the program ends at slot 528, and every slot
    // after it is cleared.
    confere_zeros(*img, 17, 512);
    confere_zeros(*img, 529, tamanho_imagem);
}

TEST(LeArquivoHex, ReadsTheFolderFileAndReportsAMissingOne) {
    teste::PastaTemporaria pasta;
    auto img = std::make_unique<ImagemHex>();
    // An empty folder has no PLC_download.hex, and the error message names that file.
    auto e = Le_arquivo_hex(pasta.caminho(), mapa_1000, *img);
    ASSERT_TRUE(e);
    EXPECT_NE(e->mensagem.texto.find("PLC_download.hex"), std::string::npos);

    {
        std::ofstream f(pasta / "PLC_download.hex", std::ios::binary);
        f << corrida(0x1000, 512, 50) << corrida(0x1200, 20, 9) << fim_arquivo;
    }
    ASSERT_FALSE(Le_arquivo_hex(pasta.caminho(), mapa_1000, *img));
    // 512 bytes of block plus 20 bytes of program.
    EXPECT_EQ(img->total_download, 532);

    // A pipe or a device in its place is no file to wait on or read without end.
    std::filesystem::remove(pasta / "PLC_download.hex");
    ASSERT_EQ(::mkfifo((pasta / "PLC_download.hex").c_str(), 0600), 0);
    EXPECT_TRUE(Le_arquivo_hex(pasta.caminho(), mapa_1000, *img));
    std::filesystem::remove(pasta / "PLC_download.hex");
    std::filesystem::create_symlink("/dev/zero", pasta / "PLC_download.hex");
    EXPECT_TRUE(Le_arquivo_hex(pasta.caminho(), mapa_1000, *img));
}
