// The port file "config.prx": its bytes, what a reader makes of damaged or hostile files, the save.

#include "ide/link/arquivo_porta.h"
#include "tests/support/gravacao_interrompida.h"
#include "tests/support/pasta_temporaria.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace korvel;
using namespace korvel::link;
using korvel::teste::PastaTemporaria;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds a raw record: byte 0 holds `comprimento`, the name's bytes follow from byte 1, and the
// rest stays zero, all cut to `tamanho` bytes. For example, registro(7, "ttyUSB0") gives 7, the
// seven characters, then three zeros.
Bytes registro(std::uint8_t comprimento, const std::string& nome, std::size_t tamanho = 11) {
    Bytes b(tamanho, 0);
    // With `tamanho` 0 the vector is empty, so byte 0 is only written when it exists.
    if (tamanho > 0) b[0] = comprimento;
    // Name bytes that would fall past `tamanho` are dropped; "ttyUSB1234" fills bytes 1 to 10 of
    // the usual eleven exactly.
    for (std::size_t k = 0; k < nome.size() && 1 + k < tamanho; ++k)
        b[1 + k] = static_cast<std::uint8_t>(nome[k]);
    return b;
}

// Writes in binary mode so no byte is translated; the file is flushed and closed when `f` leaves
// scope.
void grava(const std::filesystem::path& p, const Bytes& b) {
    std::ofstream f(p, std::ios::binary);
    f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Reads the whole file as bytes; a missing file yields an empty vector.
Bytes le(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), {});
}

// The "short" case holds a complete name and length in eight bytes, yet expects the default, so a
// record shorter than eleven bytes is refused as a whole.
TEST(PortFile, ReadingTakesAValidNameOrTheDefault) {
    struct Caso {
        const char* descricao;
        std::optional<Bytes> arquivo; // nullopt: no file
        std::string nome;
    };
    // In the 0xFF cases, the name read is all ten bytes after the length; "ttyS1\x01\x02" pads to
    // ten with control bytes and zeros, so that case gets the default.
    const std::vector<Caso> casos = {
        {"missing", std::nullopt, "ttyS0"},
        {"empty file", Bytes{}, "ttyS0"},
        {"short", registro(7, "ttyUSB0", 8), "ttyS0"},
        {"usual", registro(7, "ttyUSB0"), "ttyUSB0"},
        {"ten characters", registro(10, "ttyUSB1234"), "ttyUSB1234"},
        {"length 0xFF reads ten", registro(0xFF, "ttyACM1234"), "ttyACM1234"},
        {"length 0xFF over garbage", registro(0xFF, "ttyS1\x01\x02"), "ttyS0"},
        {"length 0", registro(0, "ttyUSB0"), "ttyS0"},
        {"path", registro(4, "../x"), "ttyS0"},
        {"option", registro(3, "-Ux"), "ttyS0"},
        {"absolute", registro(8, "/dev/sda"), "ttyS0"},
        {"bytes after the name", registro(5, "ttyS1/../x"), "ttyS1"},
        {"longer file", registro(5, "ttyS3", 30), "ttyS3"},
        {"old Windows name", registro(4, "COM3"), "COM3"},
    };
    // Each case gets its own fresh folder, so no file from an earlier case is seen.
    for (const Caso& c : casos) {
        PastaTemporaria pasta;
        // A nullopt case writes nothing, while an empty `Bytes` writes a zero-length file; both
        // must give the default.
        if (c.arquivo) grava(pasta / "config.prx", *c.arquivo);
        EXPECT_EQ(le_ajuste_com(pasta.caminho()), c.nome) << c.descricao;
    }
}

TEST(PortFile, AFolderInPlaceOfTheFileGivesTheDefault) {
    PastaTemporaria pasta;
    std::filesystem::create_directory(pasta / "config.prx");
    EXPECT_EQ(le_ajuste_com(pasta.caminho()), "ttyS0");
}

// An empty optional means the save succeeded; a returned message means it failed.
TEST(PortFile, SaveWritesElevenBytesAndReadsBack) {
    PastaTemporaria pasta;
    ASSERT_FALSE(salva_ajuste_com(pasta.caminho(), "ttyUSB0"));
    EXPECT_EQ(le(pasta / "config.prx"), registro(7, "ttyUSB0"));
    EXPECT_EQ(le_ajuste_com(pasta.caminho()), "ttyUSB0");

    ASSERT_FALSE(salva_ajuste_com(pasta.caminho(), "ttyS1"));
    EXPECT_EQ(le(pasta / "config.prx"), registro(5, "ttyS1"));
    // Only "config.prx" may remain in the folder after two saves.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(pasta.caminho()), {}), 1)
        << "no temporary file is left";
}

TEST(PortFile, SaveRefusesWhatTheFileCannotHoldAndKeepsTheOldFile) {
    PastaTemporaria pasta;
    ASSERT_FALSE(salva_ajuste_com(pasta.caminho(), "ttyS2"));
    // Each name is refused while "ttyS2" from the first save stays readable.
    for (const char* nome : {"ttyUSB12345", "../x", "-Ux", "", "a b"}) {
        const auto m = salva_ajuste_com(pasta.caminho(), nome);
        ASSERT_TRUE(m) << nome;
        EXPECT_EQ(m->titulo, "ERRO !!!");
        EXPECT_EQ(le_ajuste_com(pasta.caminho()), "ttyS2") << nome;
    }
    // "ttyUSB12345" has eleven characters, one more than the record holds.
    EXPECT_NE(salva_ajuste_com(pasta.caminho(), "ttyUSB12345")->texto.find("10 caracteres"),
              std::string::npos);
}

TEST(PortFile, SaveReplacesALinkInsteadOfWritingThroughIt) {
    PastaTemporaria pasta;
    grava(pasta / "alvo", Bytes{1, 2, 3});
    std::filesystem::create_symlink(pasta / "alvo", pasta / "config.prx");
    ASSERT_FALSE(salva_ajuste_com(pasta.caminho(), "ttyS1"));
    // The link's target keeps its three bytes, and "config.prx" becomes a regular file.
    EXPECT_EQ(le(pasta / "alvo"), (Bytes{1, 2, 3}));
    EXPECT_FALSE(std::filesystem::is_symlink(pasta / "config.prx"));
}

TEST(PortFile, SaveRemovesTheTemporaryAKilledSaveLeft) {
    PastaTemporaria pasta;
    // Simulates a save killed part-way, returning the path of the temporary file it left behind.
    const auto deixado = korvel::teste::gravacao_morta(pasta / "config.prx", "x", OpcoesGravacao{});
    ASSERT_TRUE(std::filesystem::exists(deixado));
    ASSERT_FALSE(salva_ajuste_com(pasta.caminho(), "ttyS1"));
    EXPECT_FALSE(std::filesystem::exists(deixado));
    EXPECT_EQ(le_ajuste_com(pasta.caminho()), "ttyS1");
}

TEST(PortFile, AFailedSaveSaysSo) {
    PastaTemporaria pasta;
    // The folder does not exist, so the save fails and its message must name "config.prx".
    const auto m = salva_ajuste_com(pasta / "nao_existe", "ttyS1");
    ASSERT_TRUE(m);
    EXPECT_NE(m->texto.find("config.prx"), std::string::npos);
}

TEST(PortFile, NamesResolveUnderTheDeviceFolder) {
    EXPECT_EQ(caminho_porta("/tmp/disp", "ttyUSB0"), std::filesystem::path("/tmp/disp/ttyUSB0"));
    for (const char* nome : {"ttyS0", "ttyUSB0", "ttyACM10", "COM1", "porta_1"})
        EXPECT_TRUE(nome_porta_valido(nome)) << nome;
    // Empty, dot paths, absolute paths, option-like, spaced, over-long and non-ASCII names are all
    // refused.
    for (const char* nome : {"", "..", "../ttyS0", "/dev/ttyS0", "-P", "tty S0", "ttyUSB12345", "é"})
        EXPECT_FALSE(nome_porta_valido(nome)) << nome;
}

} // namespace
