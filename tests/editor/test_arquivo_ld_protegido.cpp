// Saving over a file that may not be written in place, through a link, and after a save that was
// killed part-way.

#include "ide/editor/arquivo_ld.h"

#include "ide/simulation/porta_tabelas.h"
#include "tests/support/gravacao_interrompida.h"
#include "tests/support/pasta_temporaria.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>

using namespace korvel::editor;
using korvel::teste::PastaTemporaria;
namespace fs = std::filesystem;

namespace {

// Reads the file as raw bytes, so the checks see exactly what the save wrote. If the file cannot
// be opened, the stream fails at once and the result is an empty string.
std::string le(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Lists the entry names in a folder, sorted so that comparing against a fixed vector does not
// depend on directory iteration order.
std::vector<std::string> nomes(const fs::path& pasta) {
    std::vector<std::string> v;
    for (const auto& e : fs::directory_iterator(pasta))
        v.push_back(e.path().filename().string());
    std::sort(v.begin(), v.end());
    return v;
}

} // namespace

TEST(ArquivoLD, ReadOnlyFileIsNotReplaced) {
    PastaTemporaria pasta;
    const fs::path arq = pasta / "protegido.LD";
    std::ofstream(arq, std::ios::binary) << "antigo";
    // Only read bits remain for owner, group and others, so the save below has to be refused
    // rather than replace the file.
    fs::permissions(arq, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    auto p = std::make_unique<LadderProgram>();
    const auto erro = salva_arquivo_ld(arq, *p);
    // A refused save returns a message whose text must name the path it could not write.
    ASSERT_TRUE(erro);
    EXPECT_EQ(erro->titulo, "ERRO !!!");
    EXPECT_NE(erro->texto.find(arq.string()), std::string::npos);
    EXPECT_EQ(le(arq), "antigo");
    EXPECT_EQ(fs::status(arq).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Counts every entry in the folder. One entry means the refused save left nothing beside the
    // original.
    int entradas = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(pasta.caminho()))
        ++entradas;
    EXPECT_EQ(entradas, 1); // no temporary left behind

    // Writable again, the same save goes through.
    fs::permissions(arq, fs::perms::owner_write, fs::perm_options::add);
    // Once owner write is back, the same program saves, and the file then has the fixed LD size.
    EXPECT_EQ(salva_arquivo_ld(arq, *p), std::nullopt);
    EXPECT_EQ(le(arq).size(), tamanho_arquivo_ld);
}

TEST(ArquivoLD, SavedThroughALinkAndAfterAKilledSaveLeavesTheLinkAndNoTemporary) {
    PastaTemporaria pasta;
    fs::create_directories(pasta / "docs");
    const fs::path alvo = pasta / "docs" / "prog.LD";
    std::ofstream(alvo, std::ios::binary) << "antigo";
    fs::permissions(alvo, fs::perms::owner_read | fs::perms::owner_write);
    const fs::path elo = pasta / "elo.LD";
    // The link target is relative and resolves from the link's folder, so the save has to follow
    // it into docs.
    fs::create_symlink("docs/prog.LD", elo);

    auto p = std::make_unique<LadderProgram>();
    // A nonzero controller type makes the saved program differ from the default, so the reopen at
    // the end shows the data came back.
    p->tipo_controlador = 12;
    ASSERT_EQ(salva_arquivo_ld(elo, *p), std::nullopt);
    // Saving through the link must keep the link itself and not turn it into a regular file.
    EXPECT_TRUE(fs::is_symlink(elo));
    const std::vector<std::uint8_t> bytes = bytes_arquivo_ld(*p);
    EXPECT_EQ(le(alvo), std::string(bytes.begin(), bytes.end()));
    // The target keeps its owner read/write mode across the save.
    EXPECT_EQ(fs::status(alvo).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    // Killed before its rename, then saved again: the save removes what the killed one left.
    ASSERT_TRUE(fs::exists(korvel::teste::gravacao_morta(elo, "meio")));
    ASSERT_EQ(salva_arquivo_ld(elo, *p), std::nullopt);
    // The check looks in docs, where the target lives, and expects only the target there.
    EXPECT_EQ(nomes(pasta / "docs"), std::vector<std::string>{"prog.LD"});
    // Killed again, then opened: the open removes it.
    ASSERT_TRUE(fs::exists(korvel::teste::gravacao_morta(elo, "meio")));
    // Opening needs a PortaTabelas over simulation tables, and both must outlive the call.
    auto tabelas = std::make_unique<korvel::simulation::TabelasSimulacao>();
    korvel::simulation::PortaTabelas porta{*tabelas};
    auto lido = std::make_unique<LadderProgram>();
    EXPECT_TRUE(abre_arquivo_ld(elo, *lido, porta).aberto);
    // The controller type 12, written through the link, is read back through it.
    EXPECT_EQ(lido->tipo_controlador, 12);
    EXPECT_EQ(nomes(pasta / "docs"), std::vector<std::string>{"prog.LD"});
}
