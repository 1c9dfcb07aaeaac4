// The serial page download against the virtual controller's boot loader: for every image length
// around a page boundary the flash ends equal to the image, in place, with no hazard logged, and
// the stream is the page stream with only the end step changed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ide/link/download_serial.h"
#include "ide/link/fila_download.h"
#include "tools/controlador_virtual/controlador_virtual.h"

using namespace korvel::compilado;
using namespace korvel::link;
using namespace korvel::ferramentas;
using namespace std::string_literals;

namespace {

constexpr unsigned inicio_bloco = 0x1000; // model 5's block: word 0x800

TImagemDownload imagem_de(int n) {
    TImagemDownload im{};
    for (int k = 1; k <= n; ++k)
        im[k] = static_cast<std::uint8_t>(k * 37 + 13); // byte 1 is 0x32, byte 3 ...; CR and XON appear
    return im;
}

// Runs a whole download against the controller: a step per carriage return it answers.
struct Download {
    ControladorVirtual cv;
    EstadoDownload e = reinicia_download(inicio_bloco);
    std::vector<Escrita> escritas;

    Download() : cv(Configuracao{}) { cv.recebe("prg\r", 0); }

    int envia(const std::vector<Escrita>& w) {
        for (const Escrita& x : w) {
            escritas.push_back(x);
            cv.recebe(x.bytes, 0);
        }
        int crs = 0;
        for (const Acao& a : cv.retira_acoes())
            for (char c : a.bytes)
                crs += c == '\r';
        return crs;
    }
    void roda(const TImagemDownload& im, int total) {
        int pendentes = envia(inicia_download(e));
        for (int guarda = 0; pendentes > 0 && guarda < 1'000'000; ++guarda) {
            --pendentes;
            if (e.gravando_serial) pendentes += envia(passo_download(e, im, total));
        }
        envia({{0, "E"}});
    }
};

std::string A(unsigned w) {
    return "A"s + static_cast<char>(w >> 8) + static_cast<char>(w & 0xFF);
}

} // namespace

class TamanhoImagem : public ::testing::TestWithParam<int> {};

TEST_P(TamanhoImagem, FlashEqualsTheImageWithNoHazard) {
    const int n = GetParam();
    const TImagemDownload im = imagem_de(n);
    Download d;
    d.roda(im, n);
    EXPECT_FALSE(d.e.gravando_serial);
    const auto& f = d.cv.flash().bytes();
    for (int k = 1; k <= n; ++k)
        ASSERT_EQ(f[inicio_bloco + static_cast<unsigned>(k) - 1], im[k]) << "byte " << k;
    // An odd length pads its last word with 0; nothing lands past it.
    if (n % 2) {
        EXPECT_EQ(f[inicio_bloco + static_cast<unsigned>(n)], 0);
    }
    EXPECT_EQ(f[inicio_bloco + static_cast<unsigned>(n + n % 2)], 0xFF);
    for (const Perigo& p : d.cv.flash().perigos()) {
        ADD_FAILURE() << p.descricao;
    }
}

INSTANTIATE_TEST_SUITE_P(Download, TamanhoImagem,
                         ::testing::Values(1, 2, 63, 64, 65, 66, 127, 128, 129, 130, 1000));

TEST(Download, StreamsAroundThePageBoundaryAreExact) {
    const unsigned W = inicio_bloco / 2;
    auto pagina = [](const TImagemDownload& im, int de, int ate) {
        std::string s;
        for (int k = de; k <= ate; ++k)
            s += (k % 2 ? "c"s : "C"s) + static_cast<char>(im[k]);
        return s;
    };
    auto c = [](const TImagemDownload& im, int k) { return "c"s + static_cast<char>(im[k]); };
    const std::string M = "M\x08\x00"s;
    const TImagemDownload im = imagem_de(130);
    const std::string p1 = pagina(im, 1, 64), p2 = pagina(im, 65, 128);
    const std::vector<std::pair<int, std::string>> casos = {
        // One whole page: addressed again before its "m".
        {64, M + A(W) + p1 + A(W) + "m"},
        // The repeated 65th byte, then the lone last byte stored with a 0 high byte.
        {65, M + A(W) + p1 + c(im, 65) + A(W) + "m" + A(W + 32) + c(im, 65) + "C\x00"s + A(W + 32) + "m"},
        {128, M + A(W) + p1 + c(im, 65) + A(W) + "m" + A(W + 32) + p2 + A(W + 32) + "m"},
        {129, M + A(W) + p1 + c(im, 65) + A(W) + "m" + A(W + 32) + p2 + c(im, 129) + A(W + 32) + "m" +
                  A(W + 64) + c(im, 129) + "C\x00"s + A(W + 64) + "m"},
        {130, M + A(W) + p1 + c(im, 65) + A(W) + "m" + A(W + 32) + p2 + c(im, 129) + A(W + 32) + "m" +
                  A(W + 64) + pagina(im, 129, 130) + A(W + 64) + "m"},
    };
    for (const auto& [n, esperado] : casos) {
        Download d;
        d.roda(im, n);
        EXPECT_EQ(d.cv.fluxo(Modo::boot), esperado + "E") << n;
    }
}

// Each command's first byte is marked: the boot loader answers each command with one CR, and the
// download counts its commands by them. A data byte names the image byte it carries.
TEST(Download, EveryByteGoesOutOnItsOwnAfterItsPause) {
    TImagemDownload im = imagem_de(2);
    EstadoDownload e = reinicia_download(0x1000);
    EXPECT_EQ(inicia_download(e), (std::vector<Escrita>{{0, "M", true}, {40, "\x08"}, {20, "\x00"s}}));
    EXPECT_EQ(passo_download(e, im, 2), (std::vector<Escrita>{{2, "A", true}, {1, "\x08"}, {1, "\x00"s}}));
    EXPECT_EQ(passo_download(e, im, 2),
              (std::vector<Escrita>{{2, "c", true}, {1, std::string(1, char(im[1])), false, 1}}));
    EXPECT_EQ(passo_download(e, im, 2),
              (std::vector<Escrita>{{1, "C", true}, {1, std::string(1, char(im[2])), false, 2}}));
    EXPECT_EQ(passo_download(e, im, 2),
              (std::vector<Escrita>{{1, "A", true}, {1, "\x08"}, {1, "\x00"s}, {1, "m", true}, {1, ""}}));
    EXPECT_FALSE(e.gravando_serial);
    EXPECT_TRUE(passo_download(e, im, 2).empty()); // a late CR does nothing
}

// The bytes of a command already begun go on at their pace; the next command waits for the answer
// that makes room, then goes at once if its pause has passed meanwhile. A CR with no command
// waiting is refused.
TEST(Download, ACommandWaitsForRoomAndKeepsItsPause) {
    FilaDownload f;
    f.reinicia(1); // "M" is out
    f.acrescenta({{2, "A", true}, {1, "h"}, {1, "l"}, {1, "m", true}, {2, ""}, {1, "c", true}}, 100);
    EXPECT_EQ(f.retira(101), std::nullopt);
    EXPECT_EQ(f.prazo(), 102);
    std::string saiu;
    for (std::int64_t t = 102; t <= 104; ++t)
        saiu += f.retira(t).value_or("?");
    EXPECT_EQ(saiu, "Ahl") << "an address goes out whole with two commands waiting";
    EXPECT_EQ(f.sem_resposta(), 2);
    EXPECT_EQ(f.prazo(), std::nullopt);
    EXPECT_EQ(f.retira(150), std::nullopt);

    EXPECT_TRUE(f.resposta());
    EXPECT_EQ(f.retira(150), "m") << "its pause passed long ago";
    EXPECT_EQ(f.retira(151), std::nullopt);
    EXPECT_EQ(f.retira(152), "") << "the pause after the page";
    EXPECT_EQ(f.prazo(), std::nullopt) << "two commands wait again";

    EXPECT_TRUE(f.resposta());
    EXPECT_EQ(f.prazo(), 153);
    EXPECT_TRUE(f.resposta());
    EXPECT_FALSE(f.resposta()) << "no command was waiting for a third answer";
    EXPECT_EQ(f.retira(153), "c");
    EXPECT_TRUE(f.vazia());
}
