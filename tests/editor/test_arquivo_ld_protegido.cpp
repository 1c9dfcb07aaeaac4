// Saving over a file that may not be written in place.

#include "ide/editor/arquivo_ld.h"

#include "tests/support/pasta_temporaria.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>

using namespace korvel::editor;
using korvel::teste::PastaTemporaria;
namespace fs = std::filesystem;

namespace {

std::string le(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

} // namespace

TEST(ArquivoLD, ReadOnlyFileIsNotReplaced) {
    PastaTemporaria pasta;
    const fs::path arq = pasta / "protegido.LD";
    std::ofstream(arq, std::ios::binary) << "antigo";
    fs::permissions(arq, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    auto p = std::make_unique<LadderProgram>();
    const auto erro = salva_arquivo_ld(arq, *p);
    ASSERT_TRUE(erro);
    EXPECT_EQ(erro->titulo, "ERRO !!!");
    EXPECT_NE(erro->texto.find(arq.string()), std::string::npos);
    EXPECT_EQ(le(arq), "antigo");
    EXPECT_EQ(fs::status(arq).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    int entradas = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(pasta.caminho()))
        ++entradas;
    EXPECT_EQ(entradas, 1); // no temporary left behind

    // Writable again, the same save goes through.
    fs::permissions(arq, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(salva_arquivo_ld(arq, *p), std::nullopt);
    EXPECT_EQ(le(arq).size(), tamanho_arquivo_ld);
}
