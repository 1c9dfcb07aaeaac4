// The mark of a write in progress, in a scratch start-up folder: what the folder holds at the moment
// of asking decides whether the mark is set, for every Korvel1 on that folder; only a mark whose file
// could not be written lives in memory.

#include "ide/link/marca_gravacao.h"
#include "tests/support/pasta_temporaria.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

using namespace korvel;
using namespace korvel::link;
namespace fs = std::filesystem;

namespace {

void escreve(const fs::path& p, const std::string& conteudo) {
    std::ofstream(p, std::ios::binary) << conteudo;
}

} // namespace

// Existence decides, whatever the name holds; only a regular file is read, for the port it names. A
// FIFO would block a plain open for reading: asking must not wait on it.
TEST(MarcaGravacao, AnythingAtTheNameSetsTheMark) {
    struct Caso {
        const char* nome;
        std::function<void(const fs::path&)> prepara;
        bool ativa;
        std::optional<std::string> porta; // none: either way
    };
    const std::vector<Caso> casos = {
        {"missing", [](const fs::path&) {}, false, ""},
        {"port name", [](const fs::path& p) { escreve(p, "ttyUSB0\n"); }, true, "ttyUSB0"},
        {"empty", [](const fs::path& p) { escreve(p, ""); }, true, ""},
        {"not a port name", [](const fs::path& p) { escreve(p, "../../dev/sda\n"); }, true, ""},
        {"binary", [](const fs::path& p) { escreve(p, std::string("\x00\xff\r\x45", 4)); }, true, ""},
        {"directory", [](const fs::path& p) { fs::create_directory(p); }, true, ""},
        {"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, true, ""},
        {"dangling link", [](const fs::path& p) { fs::create_symlink(p.parent_path() / "nada", p); }, true,
         ""},
        {"link to a fifo",
         [](const fs::path& p) {
             ASSERT_EQ(::mkfifo((p.parent_path() / "fifo").c_str(), 0600), 0);
             fs::create_symlink(p.parent_path() / "fifo", p);
         },
         true, ""},
        {"unreadable",
         [](const fs::path& p) {
             escreve(p, "ttyS1\n");
             fs::permissions(p, fs::perms::none);
         },
         true, std::nullopt}, // root reads it all the same
    };
    for (const Caso& c : casos) {
        teste::PastaTemporaria pasta;
        c.prepara(pasta / nome_arquivo_marca);
        MarcaGravacao m;
        m.define_pasta(pasta.caminho());
        EXPECT_EQ(m.ativa(), c.ativa) << c.nome;
        if (c.porta) {
            EXPECT_EQ(m.porta(), *c.porta) << c.nome;
        }
        // The message names the recovery whatever the file held.
        if (c.ativa) {
            EXPECT_TRUE(m.texto().starts_with(texto_gravacao_incompleta)) << c.nome;
        }
    }
}

// Set, the file exists and names the port, so the next start finds the mark; cleared, it is gone.
TEST(MarcaGravacao, TheFileFollowsTheMarkAcrossARestart) {
    teste::PastaTemporaria pasta;
    MarcaGravacao antes;
    antes.define_pasta(pasta.caminho());
    ASSERT_FALSE(antes.ativa());
    EXPECT_EQ(antes.marca("ttyACM0"), std::nullopt);
    EXPECT_TRUE(antes.ativa());

    MarcaGravacao depois;
    depois.define_pasta(pasta.caminho());
    EXPECT_TRUE(depois.ativa());
    EXPECT_EQ(depois.porta(), "ttyACM0");
    EXPECT_NE(depois.texto().find("ttyACM0"), std::string::npos) << depois.texto();
    EXPECT_EQ(depois.recusa()->texto, depois.texto());
    EXPECT_EQ(depois.limpa(), std::nullopt);
    EXPECT_FALSE(depois.ativa());
    EXPECT_FALSE(fs::exists(fs::symlink_status(pasta / nome_arquivo_marca)));

    MarcaGravacao terceira;
    terceira.define_pasta(pasta.caminho());
    EXPECT_FALSE(terceira.ativa());
    EXPECT_FALSE(terceira.recusa());
}

// Two Korvel1 on one folder: each asks the file when it would send, so a mark one of them sets, or
// clears, holds for the other at once; and so does a file someone else removes or leaves.
TEST(MarcaGravacao, TheFileDecidesForEveryKorvel1OnTheFolderAtTheMomentOfAsking) {
    teste::PastaTemporaria pasta;
    MarcaGravacao um, outro;
    um.define_pasta(pasta.caminho());
    outro.define_pasta(pasta.caminho());
    ASSERT_FALSE(outro.ativa());
    ASSERT_EQ(um.marca("ttyUSB0"), std::nullopt);
    EXPECT_TRUE(outro.ativa());
    ASSERT_TRUE(outro.recusa());
    EXPECT_NE(outro.recusa()->texto.find("ttyUSB0"), std::string::npos) << outro.recusa()->texto;
    EXPECT_EQ(outro.limpa(), std::nullopt);
    EXPECT_FALSE(um.ativa());

    ASSERT_EQ(um.marca("ttyUSB0"), std::nullopt);
    fs::remove(pasta / nome_arquivo_marca);
    EXPECT_FALSE(um.ativa()) << "a mark its file holds is not remembered apart from it";
    escreve(pasta / nome_arquivo_marca, "");
    EXPECT_TRUE(um.ativa());
}

// A file that cannot be written or removed is said in the message. A mark whose file could not be
// written lives in this Korvel1's memory until it is cleared; one whose file stays holds on.
TEST(MarcaGravacao, AFileThatCannotBeWrittenOrRemovedIsReported) {
    teste::PastaTemporaria pasta;
    MarcaGravacao m, outro;
    m.define_pasta(pasta / "sumiu"); // a start-up folder that is gone
    outro.define_pasta(pasta / "sumiu");
    const auto aviso = m.marca("ttyS0");
    ASSERT_TRUE(aviso);
    EXPECT_NE(aviso->find("esquecido quando o Korvel1 for fechado"), std::string::npos) << *aviso;
    EXPECT_TRUE(m.ativa());
    EXPECT_NE(m.texto().find("ttyS0"), std::string::npos) << m.texto();
    EXPECT_FALSE(outro.ativa());
    EXPECT_EQ(m.limpa(), std::nullopt);
    EXPECT_FALSE(m.ativa());

    // A folder with something in it cannot be removed.
    fs::create_directories(pasta / nome_arquivo_marca / "dentro");
    MarcaGravacao n;
    n.define_pasta(pasta.caminho());
    ASSERT_TRUE(n.ativa());
    const auto resto = n.limpa();
    ASSERT_TRUE(resto);
    EXPECT_NE(resto->find((pasta / nome_arquivo_marca).string()), std::string::npos) << *resto;
    EXPECT_TRUE(n.ativa());
}
