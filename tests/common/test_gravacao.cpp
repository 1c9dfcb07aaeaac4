#include "ide/common/gravacao.h"
#include "tests/support/pasta_temporaria.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <sys/stat.h>

namespace fs = std::filesystem;
using korvel::grava_arquivo;
using korvel::OpcoesGravacao;

namespace {

std::string le(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

unsigned permissoes(const fs::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 07777;
}

} // namespace

TEST(GravaArquivo, ReplacesTheFileOrALinkAtItsNameWithoutFollowingIt) {
    korvel::teste::PastaTemporaria tmp;
    std::ofstream(tmp / "alheio") << "someone else's";
    fs::create_symlink(tmp / "alheio", tmp / "saida");
    ASSERT_FALSE(grava_arquivo(tmp / "saida", std::string_view("novo\0texto", 10)));
    EXPECT_EQ(le(tmp / "alheio"), "someone else's");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(tmp / "saida")));
    EXPECT_EQ(le(tmp / "saida"), std::string("novo\0texto", 10));

    OpcoesGravacao executavel;
    executavel.permissoes = 0750;
    executavel.duravel = true;
    ASSERT_FALSE(grava_arquivo(tmp / "saida", "#!/bin/sh\n", executavel));
    EXPECT_EQ(le(tmp / "saida"), "#!/bin/sh\n");
    EXPECT_EQ(permissoes(tmp / "saida"), 0750u);
    // Only the two names remain: no temporary is left.
    EXPECT_EQ(std::distance(fs::directory_iterator(tmp.caminho()), fs::directory_iterator{}), 2);
}

TEST(GravaArquivo, AFolderThatCannotTakeItReportsTheErrorAndKeepsTheOldFile) {
    korvel::teste::PastaTemporaria tmp;
    EXPECT_TRUE(grava_arquivo(tmp / "falta" / "saida", "x"));
    // A folder where the file should be: nothing is replaced, nothing is left.
    fs::create_directories(tmp / "pasta" / "dentro");
    EXPECT_TRUE(grava_arquivo(tmp / "pasta", "x"));
    EXPECT_TRUE(fs::is_directory(tmp / "pasta" / "dentro"));
    EXPECT_EQ(std::distance(fs::directory_iterator(tmp.caminho()), fs::directory_iterator{}), 1);
}

TEST(GravaArquivo, ItsTemporariesAreToldApartFromEveryOtherName) {
    const struct {
        const char* nome;
        bool temporario;
    } casos[] = {
        {".makefile.a1b2c3d4e5f6.tmp", true},
        {"..korvel_gerado.zzzzzzzzzzzz.tmp", true},
        {".makefile.a1b2c3d4e5f.tmp", false},   // 11 letters
        {".makefile.a1b2c3d4e5f6g.tmp", false}, // 13
        {".makefile.A1B2C3D4E5F6.tmp", false},  // capitals
        {".makefile.a1b2c3d4e5-6.tmp", false},
        {"makefile.a1b2c3d4e5f6.tmp", false},
        {".makefile.a1b2c3d4e5f6.tmp~", false},
        {".firmware.c.a1b2c3d4e5f6.tmp", false}, // another file's
        {".makefile.a1b2c3d4e5f6", false},
        {"makefile", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(korvel::e_temporario_de(c.nome, c.nome[1] == '.' ? ".korvel_gerado" : "makefile"), c.temporario)
            << c.nome;
}
