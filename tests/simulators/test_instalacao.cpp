// The run command's installation of the simulators: programs replaced when they differ, pictures
// copied only when missing.

#include "tests/support/pasta_temporaria.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using korvel::teste::PastaTemporaria;

namespace {

void escreve(const fs::path& p, const std::string& texto, bool executavel = false) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << texto;
    if (executavel) fs::permissions(p, fs::perms::owner_all);
}

std::string le(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

int instala(const fs::path& build, const fs::path& runtime) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execl(KORVEL_INSTALA, KORVEL_INSTALA, build.c_str(), runtime.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(InstalacaoSimuladores, ReplacesChangedProgramsAndKeepsPicturesTheUserHas) {
    PastaTemporaria t;
    const fs::path build = t / "build";
    const fs::path runtime = t / "runtime";
    const fs::path sp = runtime / "simuladores_processo";
    escreve(build / "simulators/tank_level/tank_level", "v1", true);
    escreve(build / "simulators/tank_level/figuras_bomba/Bomba1.bmp", "bomba");
    escreve(build / "simulators/tank_level/figuras_bomba/valv_ab.bmp", "valvula");
    escreve(build / "simulators/tank_level/CMakeFiles/x.bmp", "nao");
    escreve(build / "simulators/io_panel/io_panel", "painel", true);
    escreve(build / "simulators/crate_sorter/crate_sorter", "sem permissao");

    ASSERT_EQ(instala(build, runtime), 0);
    EXPECT_EQ(le(sp / "tank_level"), "v1");
    EXPECT_EQ(le(sp / "io_panel"), "painel");
    EXPECT_EQ(le(sp / "figuras_bomba/Bomba1.bmp"), "bomba");
    EXPECT_FALSE(fs::exists(sp / "CMakeFiles"));
    EXPECT_FALSE(fs::exists(sp / "crate_sorter"));

    // A new build replaces the program; the user's own picture stays, a deleted one comes back.
    escreve(build / "simulators/tank_level/tank_level", "v2", true);
    escreve(sp / "figuras_bomba/Bomba1.bmp", "minha bomba");
    fs::remove(sp / "figuras_bomba/valv_ab.bmp");
    ASSERT_EQ(instala(build, runtime), 0);
    EXPECT_EQ(le(sp / "tank_level"), "v2");
    EXPECT_TRUE((fs::status(sp / "tank_level").permissions() & fs::perms::owner_exec) != fs::perms::none);
    EXPECT_EQ(le(sp / "figuras_bomba/Bomba1.bmp"), "minha bomba");
    EXPECT_EQ(le(sp / "figuras_bomba/valv_ab.bmp"), "valvula");
}
