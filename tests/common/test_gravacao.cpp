/*
 * Exercises grava_arquivo, which writes through a temporary beside the file, in its two modes. The
 * default mode replaces whatever stands at the name without following a link. The document options
 * write to the file that a chain of links names, keep its permissions, and refuse anything that
 * cannot be written in place. The tests also check that e_temporario_de recognises those
 * temporaries, and that the next save or remove_temporarios_abandonados clears what a killed save
 * left but spares a temporary that a live writer holds. On success grava_arquivo reports no error;
 * on failure it gives the errno value.
 */
#include "ide/common/gravacao.h"
#include "tests/support/gravacao_interrompida.h"
#include "tests/support/pasta_temporaria.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

#include <sys/stat.h>

namespace fs = std::filesystem;
using korvel::grava_arquivo;
using korvel::OpcoesGravacao;
using korvel::teste::GravacaoSuspensa;

namespace {

std::string le(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// Keeps the permission bits together with the setuid, setgid and sticky bits, and drops the
// file-type bits of st_mode.
unsigned permissoes(const fs::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 07777;
}

std::vector<std::string> nomes(const fs::path& pasta) {
    std::vector<std::string> v;
    for (const auto& e : fs::directory_iterator(pasta))
        v.push_back(e.path().filename().string());
    // The names are sorted so that comparisons do not depend on the order in which the directory
    // lists its entries.
    std::sort(v.begin(), v.end());
    return v;
}

} // namespace

TEST(GravaArquivo, ReplacesTheFileOrALinkAtItsNameWithoutFollowingIt) {
    korvel::teste::PastaTemporaria tmp;
    std::ofstream(tmp / "alheio") << "someone else's";
    fs::create_symlink(tmp / "alheio", tmp / "saida");
    // The string_view carries its length, so the NUL in the middle and the text after it are
    // written too.
    ASSERT_FALSE(grava_arquivo(tmp / "saida", std::string_view("novo\0texto", 10)));
    EXPECT_EQ(le(tmp / "alheio"), "someone else's");
    // symlink_status looks at the name itself, so this proves that the link was replaced by a
    // regular file rather than followed.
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
    // Only "pasta" is left: no file and no temporary was created beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(tmp.caminho()), fs::directory_iterator{}), 1);
}

TEST(GravaArquivo, ItsTemporariesAreToldApartFromEveryOtherName) {
    const struct {
        const char* nome;
        bool temporario;
    } casos[] = {
        {".makefile.a1b2c3d4e5f6.tmp", true},   {"..korvel_gerado.zzzzzzzzzzzz.tmp", true},
        {".makefile.a1b2c3d4e5f.tmp", false},   // 11 letters
        {".makefile.a1b2c3d4e5f6g.tmp", false}, // 13
        {".makefile.A1B2C3D4E5F6.tmp", false},  // capitals
        {".makefile.a1b2c3d4e5-6.tmp", false},  {"makefile.a1b2c3d4e5f6.tmp", false},
        {".makefile.a1b2c3d4e5f6.tmp~", false}, {".firmware.c.a1b2c3d4e5f6.tmp", false}, // another file's
        {".makefile.a1b2c3d4e5f6", false},      {"makefile", false},
    };
    // Names whose second character is a dot are checked against the base ".korvel_gerado", and all
    // others against "makefile". A temporary is a dot, the base, a dot, exactly twelve lowercase
    // letters or digits, and ".tmp".
    for (const auto& c : casos)
        EXPECT_EQ(korvel::e_temporario_de(c.nome, c.nome[1] == '.' ? ".korvel_gerado" : "makefile"),
                  c.temporario)
            << c.nome;
}

TEST(GravaArquivo, TheNextSaveRemovesWhatAKilledSaveLeftButNeverAHeldTemporary) {
    korvel::teste::PastaTemporaria tmp;
    const fs::path arq = tmp / "menu.mmi";
    const std::string grande(100000, 'k');
    for (const bool documento : {false, true}) {
        SCOPED_TRACE(documento ? "document" : "default");
        OpcoesGravacao opcoes;
        opcoes.documento = documento;
        // Leaves in the folder the temporary of a save that was killed before its rename, and
        // returns that temporary's name.
        const fs::path morto = korvel::teste::gravacao_morta(arq, grande, opcoes);
        ASSERT_FALSE(morto.empty());
        EXPECT_EQ(fs::file_size(morto), grande.size()); // whole, and never renamed
        // Names beside it that are not our temporaries of this file stay.
        for (const char* alheio : {".menu.mmi.ABCDEFGHIJKL.tmp", ".menu.mmi.abcdefghijk.tmp",
                                   ".outro.mmi.abcdefghijkl.tmp", "menu.mmi.abcdefghijkl.tmp"})
            std::ofstream(tmp / alheio) << "alheio";
        // The save itself removes this file's dead temporary, while every look-alike name stays.
        ASSERT_FALSE(grava_arquivo(arq, "novo", opcoes));
        EXPECT_FALSE(fs::exists(morto));
        EXPECT_EQ(le(arq), "novo");
        EXPECT_EQ(nomes(tmp.caminho()),
                  (std::vector<std::string>{".menu.mmi.ABCDEFGHIJKL.tmp", ".menu.mmi.abcdefghijk.tmp",
                                            ".outro.mmi.abcdefghijkl.tmp", "menu.mmi",
                                            "menu.mmi.abcdefghijkl.tmp"}));
        for (const auto& e : fs::directory_iterator(tmp.caminho()))
            if (e.path().filename() != "menu.mmi") fs::remove(e.path());

        // A writer still at work holds its temporary: neither a save nor a clean-up takes it.
        GravacaoSuspensa escrevendo(arq, grande, opcoes);
        ASSERT_FALSE(escrevendo.temporario().empty());
        // A save made while another writer is at work still succeeds and leaves that writer's
        // temporary whole.
        ASSERT_FALSE(grava_arquivo(arq, "outro", opcoes));
        korvel::remove_temporarios_abandonados(arq, opcoes);
        EXPECT_EQ(fs::file_size(escrevendo.temporario()), grande.size());
        // Once the writer is killed, its temporary is abandoned and the next clean-up removes it.
        escrevendo.mata();
        korvel::remove_temporarios_abandonados(arq, opcoes);
        EXPECT_EQ(nomes(tmp.caminho()), std::vector<std::string>{"menu.mmi"});
    }
}

TEST(GravaArquivo, ADocumentSavedThroughALinkReplacesTheFileItNames) {
    korvel::teste::PastaTemporaria tmp;
    fs::create_directories(tmp / "docs");
    fs::create_directories(tmp / "outra");
    const fs::path alvo = tmp / "docs" / "prog.LD";
    std::ofstream(alvo) << "antigo";
    ::chmod(alvo.c_str(), 0640);
    // Relative, through a second link, from another folder.
    fs::create_symlink("../docs/prog.LD", tmp / "outra" / "elo1");
    fs::create_symlink("elo1", tmp / "outra" / "elo2");
    // Both links are relative, the second resolved from the folder that holds it, so the write
    // lands on docs/prog.LD.
    ASSERT_FALSE(grava_arquivo(tmp / "outra" / "elo2", "novo", korvel::opcoes_documento()));
    EXPECT_EQ(le(alvo), "novo");
    EXPECT_EQ(permissoes(alvo), 0640u);
    EXPECT_TRUE(fs::is_symlink(tmp / "outra" / "elo1"));
    EXPECT_TRUE(fs::is_symlink(tmp / "outra" / "elo2"));
    EXPECT_EQ(nomes(tmp / "docs"), std::vector<std::string>{"prog.LD"});
    EXPECT_EQ(nomes(tmp / "outra"), (std::vector<std::string>{"elo1", "elo2"}));

    // What a killed save through the link left beside the file goes with the next save or clean-up.
    const fs::path morto = korvel::teste::gravacao_morta(tmp / "outra" / "elo2", "meio");
    // In document mode the temporary sits beside the target, not beside the link used to reach it.
    EXPECT_EQ(morto.parent_path(), alvo.parent_path());
    korvel::remove_temporarios_abandonados(tmp / "outra" / "elo2", korvel::opcoes_documento());
    EXPECT_EQ(nomes(tmp / "docs"), std::vector<std::string>{"prog.LD"});

    // A dangling link is replaced by the file.
    fs::create_symlink(tmp / "docs" / "falta.LD", tmp / "solto.LD");
    ASSERT_FALSE(grava_arquivo(tmp / "solto.LD", "solto", korvel::opcoes_documento()));
    EXPECT_FALSE(fs::is_symlink(tmp / "solto.LD"));
    EXPECT_EQ(le(tmp / "solto.LD"), "solto");
    // The dangling link's target is not created; the link's own name becomes the file.
    EXPECT_FALSE(fs::exists(tmp / "docs" / "falta.LD"));
}

TEST(GravaArquivo, ADocumentThatCannotBeWrittenInPlaceIsRefusedAndKept) {
    korvel::teste::PastaTemporaria tmp;
    fs::create_directories(tmp / "pasta");
    ASSERT_EQ(::mkfifo((tmp / "cano").c_str(), 0600), 0);
    std::ofstream(tmp / "protegido") << "antigo";
    ::chmod((tmp / "protegido").c_str(), 0444);
    fs::create_symlink("pasta", tmp / "elo_pasta");
    fs::create_symlink("cano", tmp / "elo_cano");
    fs::create_symlink("protegido", tmp / "elo_protegido");
    fs::create_symlink("elo_laco", tmp / "elo_laco");
    // Each name is paired with the errno that document mode must return. A link gives the same
    // code as what it points to, and the link that points to itself gives ELOOP.
    const struct {
        const char* nome;
        int erro;
    } casos[] = {
        {"pasta", EISDIR},    {"cano", EINVAL},          {"protegido", EACCES}, {"elo_pasta", EISDIR},
        {"elo_cano", EINVAL}, {"elo_protegido", EACCES}, {"elo_laco", ELOOP},
    };
    const auto antes = nomes(tmp.caminho());
    for (const auto& c : casos) {
        EXPECT_EQ(grava_arquivo(tmp / c.nome, "x", korvel::opcoes_documento()).value(), c.erro) << c.nome;
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(tmp / c.nome)) ==
                    std::string_view(c.nome).starts_with("elo"))
            << c.nome;
    }
    EXPECT_EQ(le(tmp / "protegido"), "antigo");
    EXPECT_EQ(permissoes(tmp / "protegido"), 0444u);
    // None of the refused saves left a temporary or any other new name.
    EXPECT_EQ(nomes(tmp.caminho()), antes);
    // The default replaces the name whatever it holds, following no link.
    ASSERT_FALSE(grava_arquivo(tmp / "elo_pasta", "x"));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(tmp / "elo_pasta")));
    EXPECT_TRUE(fs::is_directory(tmp / "pasta"));
}
