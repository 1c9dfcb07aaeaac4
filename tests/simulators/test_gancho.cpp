// The test hook of a running simulator: given a script that is a pipe or a link to a device, the
// program says so at once and goes on, neither waiting for a writer nor reading without end; its
// state file replaces a link at its name instead of writing through it.

#include "simulators/ddeclient/roteiro.h"
#include "tests/support/pasta_temporaria.h"
#include "tests/support/processo_limitado.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <sys/stat.h>

namespace fs = std::filesystem;

TEST(GanchoTeste, AScriptThatIsAPipeOrALinkToADeviceGivesAMessageAndNoWait) {
    korvel::teste::PastaTemporaria tmp;
    const struct {
        const char* nome;
        std::function<void(const fs::path&)> planta;
    } casos[] = {
        {"cano", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const fs::path roteiro = tmp / c.nome;
        c.planta(roteiro);
        const auto fim = korvel::teste::executa_limitado(
            {IO_PANEL},
            {"QT_QPA_PLATFORM=offscreen", "KORVEL_PONTE_DIR=" + (tmp / "ponte").string(),
             std::string(korvel::simuladores::variavel_roteiro) + "=" + roteiro.string()},
            {std::chrono::seconds(30), 400 * 1024, "roteiro: "});
        EXPECT_FALSE(fim.estourou) << "io_panel grew past 400 MB";
        ASSERT_TRUE(fim.achou) << "no message from the hook: " << fim.erros;
        EXPECT_NE(fim.erros.find("não foi possível ler o roteiro \"" + roteiro.string() +
                                 "\": não é um arquivo comum"),
                  std::string::npos)
            << fim.erros;
    }
}

TEST(GanchoTeste, TheStateFileReplacesALinkAtItsName) {
    korvel::teste::PastaTemporaria tmp;
    const fs::path roteiro = tmp / "roteiro";
    std::ofstream(roteiro) << "0 caixa OK\n"; // no Korvel1: the box says so and the program ends
    std::ofstream(tmp / "alvo") << "do usuário";
    fs::create_symlink(tmp / "alvo", tmp / "roteiro.estado");

    const auto fim = korvel::teste::executa_limitado(
        {IO_PANEL},
        {"QT_QPA_PLATFORM=offscreen", "KORVEL_PONTE_DIR=" + (tmp / "ponte").string(),
         std::string(korvel::simuladores::variavel_roteiro) + "=" + roteiro.string()},
        {std::chrono::seconds(60), 400 * 1024, ""});
    ASSERT_TRUE(fim.saiu) << fim.erros;
    std::stringstream alvo, estado;
    alvo << std::ifstream(tmp / "alvo").rdbuf();
    EXPECT_EQ(alvo.str(), "do usuário");
    EXPECT_FALSE(fs::is_symlink(tmp / "roteiro.estado"));
    estado << std::ifstream(tmp / "roteiro.estado").rdbuf();
    EXPECT_NE(estado.str().find("saida 1\n"), std::string::npos) << estado.str();
}
