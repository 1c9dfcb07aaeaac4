// The run command's installation of the simulators: programs replaced when they differ, pictures
// copied only when missing, and no link in the runtime folder written through.

#include "tests/support/pasta_temporaria.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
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

// Everything below `p`: files with their contents, folders, links with their targets (not followed).
std::map<std::string, std::string> retrato(const fs::path& p) {
    std::map<std::string, std::string> r;
    for (const auto& e : fs::recursive_directory_iterator(p)) {
        const std::string nome = fs::relative(e.path(), p).string();
        if (e.is_symlink())
            r[nome] = "-> " + fs::read_symlink(e.path()).string();
        else if (e.is_directory())
            r[nome] = "/";
        else
            r[nome] = le(e.path());
    }
    return r;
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

TEST(InstalacaoSimuladores, LinksInTheRuntimeFolderAreNeverWrittenThrough) {
    PastaTemporaria t;
    const fs::path build = t / "build";
    const fs::path sp = t / "runtime" / "simuladores_processo";
    const fs::path fora = t / "fora";
    escreve(build / "simulators/tank_level/tank_level", "v2", true);
    for (const char* f : {"Bomba1.bmp", "Bomba2.bmp", "valv_ab.bmp"})
        escreve(build / "simulators/tank_level/figuras_bomba" / f, "nova");
    escreve(fora / "alvo", "do usuário");
    escreve(fora / "figura.bmp", "figura do usuário");
    escreve(sp / "tank_level", "v1", true);
    // A link where the old installer put its temporary copy, and picture names taken by a dangling
    // and by a valid link.
    fs::create_symlink(fora / "alvo", sp / ".tank_level.novo");
    fs::create_directories(sp / "figuras_bomba");
    fs::create_symlink(fora / "nada.bmp", sp / "figuras_bomba/Bomba1.bmp");
    fs::create_symlink(fora / "figura.bmp", sp / "figuras_bomba/Bomba2.bmp");
    const auto antes = retrato(fora);

    EXPECT_EQ(instala(build, t / "runtime"), 0);
    EXPECT_EQ(retrato(fora), antes);
    EXPECT_FALSE(fs::is_symlink(sp / "tank_level"));
    EXPECT_EQ(le(sp / "tank_level"), "v2");
    EXPECT_TRUE((fs::status(sp / "tank_level").permissions() & fs::perms::owner_exec) != fs::perms::none);
    // The pictures already there stay as they are; the missing one is copied.
    EXPECT_EQ(fs::read_symlink(sp / "figuras_bomba/Bomba1.bmp"), fora / "nada.bmp");
    EXPECT_EQ(fs::read_symlink(sp / "figuras_bomba/Bomba2.bmp"), fora / "figura.bmp");
    EXPECT_EQ(le(sp / "figuras_bomba/valv_ab.bmp"), "nova");
    // No temporary copy is left behind.
    for (const auto& e : fs::recursive_directory_iterator(sp)) {
        const std::string nome = e.path().filename().string();
        EXPECT_TRUE(nome[0] != '.' || nome == ".tank_level.novo") << e.path();
    }
}
