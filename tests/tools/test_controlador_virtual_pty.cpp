// The virtual controller on a real pseudo-terminal: bytes that a text layer would eat pass both
// ways, the USB port goes away and comes back, the log is written as it happens, and the real
// avrdude writes and verifies an image through the boot loader.

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <random>
#include <termios.h>
#include <unistd.h>

#include "ide/common/processo.h"
#include "tests/support/arquivo_hex_teste.h"
#include "tests/support/pasta_temporaria.h"
#include "tools/controlador_virtual/servidor_pty.h"

using namespace korvel::ferramentas;
using korvel::teste::escreve_hex;
using namespace std::chrono_literals;
using namespace std::string_literals;
namespace fs = std::filesystem;

namespace {

// Opens the test's end of the link raw, so this side's terminal driver passes CR, XON/XOFF and NUL
// bytes unchanged; fd stays -1 when the open fails, which each test asserts against.
struct Porta {
    int fd = -1;
    explicit Porta(const fs::path& caminho) {
        // O_NOCTTY keeps the pseudo-terminal from becoming the test's controlling terminal.
        fd = ::open(caminho.c_str(), O_RDWR | O_NOCTTY);
        if (fd < 0) return;
        termios t{};
        tcgetattr(fd, &t);
        cfmakeraw(&t);
        tcsetattr(fd, TCSANOW, &t);
    }
    ~Porta() {
        if (fd >= 0) ::close(fd);
    }
    void escreve(const std::string& s) {
        ASSERT_EQ(::write(fd, s.data(), s.size()), static_cast<ssize_t>(s.size()));
    }
    // Reads until `n` bytes came or two seconds passed.
    std::string le(std::size_t n) {
        std::string r;
        const auto fim = std::chrono::steady_clock::now() + 2s;
        while (r.size() < n && std::chrono::steady_clock::now() < fim) {
            pollfd p{fd, POLLIN, 0};
            // Waits in 50 ms slices so the deadline is checked; a read of 0 or less, as after the
            // other end hangs up, ends early with what came.
            if (::poll(&p, 1, 50) <= 0) continue;
            char b[256];
            // Never asks for more than is still missing, so bytes beyond n stay for the next call.
            const ssize_t k = ::read(fd, b, std::min(sizeof b, n - r.size()));
            if (k <= 0) break;
            r.append(b, static_cast<std::size_t>(k));
        }
        return r;
    }
};

struct Servidor {
    korvel::teste::PastaTemporaria tmp;
    std::unique_ptr<ServidorPty> s;
    fs::path ligacao;

    // The link and the log live in a temporary folder; a failing abre throws so the test stops
    // before using the port.
    explicit Servidor(Configuracao c = {}, bool ritmo = false) {
        ligacao = tmp / "ttyVC0";
        s = std::make_unique<ServidorPty>(std::make_unique<ControladorVirtual>(c),
                                          OpcoesServidor{ligacao, tmp / "registro.txt", ritmo});
        std::string erro;
        if (!s->abre(erro)) throw std::runtime_error(erro);
        s->inicia();
    }
    std::string registro() const {
        std::ifstream in(tmp / "registro.txt");
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

} // namespace

TEST(ControladorVirtualPty, AwkwardBytesPassBothWaysUntouched) {
    Servidor srv;
    Porta p(srv.ligacao);
    ASSERT_GE(p.fd, 0);
    p.escreve("prg\r");
    ASSERT_TRUE(srv.s->espera([](ControladorVirtual& c) { return c.modo() == Modo::boot; }, 2s));
    // Words 0x110D and 0xFF13, then 0x0D00: every byte a tty might translate or swallow.
    p.escreve("A\x00\x00"s + "c\x0d" + "C\x11" + "c\x13" + "C\xff" + "c\x00"s + "C\x0d" + "A\x00\x00"s + "m");
    // Nine commands, A, six c/C, A and m, each answered with a single CR.
    EXPECT_EQ(p.le(9), std::string(9, '\r'));
    p.escreve("A\x00\x00"s + "RRR");
    // 'A' answers CR, then each 'R' returns a word high byte first: 0x110D, 0xFF13, 0x0D00.
    EXPECT_EQ(p.le(7), "\r\x11\x0d\xff\x13\x0d\x00"s);
    // The log holds bytes escaped, so a received CR appears as \r.
    EXPECT_NE(srv.registro().find("< boot c\\r"), std::string::npos) << srv.registro();
}

TEST(ControladorVirtualPty, UsbPortGoesAwayAfterPrgAndComesBack) {
    Configuracao c;
    c.modelo = 71;
    c.volta_usb = 300'000;
    Servidor srv(c);
    {
        // This port is closed at the end of the block, before waiting for the port to come back.
        Porta p(srv.ligacao);
        ASSERT_GE(p.fd, 0);
        p.escreve("prg\r");
        ASSERT_TRUE(srv.s->espera([](ControladorVirtual& cv) { return !cv.porta_presente(); }, 2s));
        EXPECT_EQ(p.le(1), ""); // hung up
    }
    ASSERT_TRUE(srv.s->espera([](ControladorVirtual& cv) { return cv.porta_presente(); }, 3s));
    // The link file is recreated after the port returns, so the test waits for it before opening.
    ASSERT_TRUE(srv.s->espera([&](ControladorVirtual&) { return fs::exists(srv.ligacao); }, 2s));
    Porta p(srv.ligacao);
    ASSERT_GE(p.fd, 0);
    p.escreve("TC\r");
    EXPECT_EQ(p.le(4), "IHM1");
}

TEST(ControladorVirtualPty, PacedRepliesStillArriveWhole) {
    Servidor srv({}, true);
    Porta p(srv.ligacao);
    ASSERT_GE(p.fd, 0);
    p.escreve("TC\rVI\r");
    // TC's reply has no CR; VI's has eight digits and a CR, 14 bytes in all.
    EXPECT_EQ(p.le(14), "IHM1I00000000\r");
}

class AvrdudeNoControlador : public ::testing::TestWithParam<std::pair<int, const char*>> {};

TEST_P(AvrdudeNoControlador, WritesAndVerifiesThroughTheBootLoaderWithoutLeavingIt) {
    if (!korvel::no_path("avrdude")) GTEST_SKIP() << "avrdude not installed";
    const auto [modelo, parte] = GetParam();
    Configuracao c;
    c.modelo = modelo;
    Servidor srv(c);
    // The avrdude command line here sends no prg, so the controller is put in the boot loader
    // directly.
    srv.s->com([](ControladorVirtual& cv, Micros agora) { cv.recebe("prg\r", agora); });

    // Three pages and a bit, with the bytes a text layer would mangle.
    std::vector<std::uint8_t> imagem(3 * 128 + 40);
    // A fixed seed keeps the image the same on every run.
    std::mt19937 g(7);
    for (auto& b : imagem)
        b = static_cast<std::uint8_t>(g());
    imagem[0] = 0x0D;
    imagem[1] = 0x11;
    imagem[2] = 0x13;
    imagem[3] = 0x00;
    escreve_hex(srv.tmp / "imagem.hex", imagem);

    const auto r = korvel::executa_e_espera(
        {"avrdude", "-c", "avr910", "-P", srv.ligacao.string(), "-p", parte, "-U", "flash:w:imagem.hex:i"},
        srv.tmp.caminho());
    ASSERT_EQ(r.codigo, 0) << r.saida << srv.registro();

    srv.s->com([&](ControladorVirtual& cv, Micros) {
        const auto& f = cv.flash().bytes();
        for (std::size_t i = 0; i < imagem.size(); ++i)
            ASSERT_EQ(f[i], imagem[i]) << "byte " << i;
        int paginas = 0, leituras = 0;
        for (const Comando& k : cv.comandos()) {
            // avrdude is expected never to send "E", so the controller stays in the boot loader.
            EXPECT_NE(k.bytes, "E");
            paginas += k.bytes == "m";
            leituras += k.bytes == "R";
        }
        // One "m" per page of the part, rounded up for the partial last page.
        EXPECT_EQ(paginas, static_cast<int>((imagem.size() + cv.flash().parte().pagina - 1) /
                                            cv.flash().parte().pagina));
        // Verification reads at least one "R" per word of the image.
        EXPECT_GE(leituras, static_cast<int>(imagem.size() / 2));
        EXPECT_TRUE(cv.flash().perigos().empty()) << cv.flash().perigos().front().descricao;
    });
}

// Each case pairs a model with avrdude's name for its part.
INSTANTIATE_TEST_SUITE_P(Partes, AvrdudeNoControlador,
                         ::testing::Values(std::pair{5, "m8"}, std::pair{7, "m16"}));
