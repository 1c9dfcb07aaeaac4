// The run command's installation of the simulators: programs replaced when they differ, pictures
// copied only when missing, no link in the runtime folder written through, and a name taken by
// something else left alone; and the run command starting Korvel1 whatever the installation says.

#include "tests/support/pasta_temporaria.h"
#include "tests/support/processo_limitado.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using korvel::teste::PastaTemporaria;

namespace {

// Missing parent folders are created first; executavel sets the permissions to owner read, write
// and execute, which is how these tests mark a build file as a program.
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
    // Names are relative to p, so snapshots of one tree taken at different times compare equal
    // when nothing changed; links are tested first because is_directory follows them, and the
    // iterator does not descend through a link to a folder by default.
    for (const auto& e : fs::recursive_directory_iterator(p)) {
        const std::string nome = e.path().lexically_relative(p).string();
        if (e.is_symlink())
            r[nome] = "-> " + fs::read_symlink(e.path()).string();
        else if (e.is_directory())
            r[nome] = "/";
        else
            r[nome] = le(e.path());
    }
    return r;
}

// The installation as a process, with what it said on stderr; `como_outro`: run as the unprivileged
// user "nobody" (setpriv), so that permissions hold for a test run as root.
korvel::teste::FimProcesso instala_vendo(const fs::path& build, const fs::path& runtime,
                                         bool como_outro = false) {
    // KORVEL_INSTALA gets the build and runtime folders as its two arguments; with como_outro the
    // setpriv prefix switches user and group ids to 65534 and clears supplementary groups before
    // running it.
    std::vector<std::string> argv{KORVEL_INSTALA, build.string(), runtime.string()};
    if (como_outro)
        argv.insert(argv.begin(), {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    return korvel::teste::executa_limitado(argv, {}, {});
}

// Only the exit code is kept; what the installation printed on stderr is dropped.
int instala(const fs::path& build, const fs::path& runtime) {
    return instala_vendo(build, runtime).codigo;
}

// A build of the four simulators, each picture folder with one picture.
void build_completo(const fs::path& build) {
    escreve(build / "simulators/tank_level/tank_level", "tanque", true);
    escreve(build / "simulators/tank_level/figuras_bomba/Bomba1.bmp", "bomba");
    escreve(build / "simulators/crate_filler/crate_filler", "enchimento", true);
    escreve(build / "simulators/crate_filler/figuras_sis_enchimento/rolo_meio1.bmp", "rolo");
    escreve(build / "simulators/crate_sorter/crate_sorter", "separador", true);
    escreve(build / "simulators/crate_sorter/separador_caixas/caixa1.bmp", "caixa");
    escreve(build / "simulators/io_panel/io_panel", "painel", true);
}

} // namespace

// The build also holds a picture under CMakeFiles and a crate_sorter written without execute
// permission; the first run must install neither, so only executable files count as programs and
// CMakeFiles is not copied.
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
    // Overwriting the installed Bomba1.bmp plays the user's own picture, which the second run must
    // keep, while the removed valv_ab.bmp must be copied back from the build.
    escreve(sp / "figuras_bomba/Bomba1.bmp", "minha bomba");
    fs::remove(sp / "figuras_bomba/valv_ab.bmp");
    ASSERT_EQ(instala(build, runtime), 0);
    EXPECT_EQ(le(sp / "tank_level"), "v2");
    // The replaced program must keep its owner execute bit.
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
    // A link at a name a temporary copy could take, and picture names taken by a dangling and by a
    // valid link.
    fs::create_symlink(fora / "alvo", sp / ".tank_level.novo");
    fs::create_directories(sp / "figuras_bomba");
    fs::create_symlink(fora / "nada.bmp", sp / "figuras_bomba/Bomba1.bmp");
    fs::create_symlink(fora / "figura.bmp", sp / "figuras_bomba/Bomba2.bmp");
    // Taken before the installation, so any write through one of the planted links into fora shows
    // up as a difference.
    const auto antes = retrato(fora);

    EXPECT_EQ(instala(build, t / "runtime"), 0);
    EXPECT_EQ(retrato(fora), antes);
    // The program must become a regular file holding the new build, not a write through the
    // .tank_level.novo link, which the loop below allows to remain.
    EXPECT_FALSE(fs::is_symlink(sp / "tank_level"));
    EXPECT_EQ(le(sp / "tank_level"), "v2");
    EXPECT_TRUE((fs::status(sp / "tank_level").permissions() & fs::perms::owner_exec) != fs::perms::none);
    // The pictures already there stay as they are; the missing one is copied.
    EXPECT_EQ(fs::read_symlink(sp / "figuras_bomba/Bomba1.bmp"), fora / "nada.bmp");
    EXPECT_EQ(fs::read_symlink(sp / "figuras_bomba/Bomba2.bmp"), fora / "figura.bmp");
    EXPECT_EQ(le(sp / "figuras_bomba/valv_ab.bmp"), "nova");
    // No temporary copy is left behind.
    for (const auto& e : fs::recursive_directory_iterator(sp)) {
        // Any dot-named entry besides the planted link counts as a leftover temporary copy.
        const std::string nome = e.path().filename().string();
        EXPECT_TRUE(nome[0] != '.' || nome == ".tank_level.novo") << e.path();
    }
}

// Each case builds a fresh tree, puts a broken link, a file or a link to an outside folder at
// either the picture folder's name or the install folder's name, and expects exit code 0 with a
// "left alone" message.
TEST(InstalacaoSimuladores, AFolderNameTakenByAnythingButAFolderIsLeftAloneAndTheRestIsInstalled) {
    enum class Tomado { link_quebrado, arquivo, link_para_pasta_fora };
    const struct {
        const char* nome;
        Tomado tomado;
    } casos[] = {
        {"simuladores_processo/figuras_bomba", Tomado::link_quebrado},
        {"simuladores_processo/figuras_bomba", Tomado::arquivo},
        {"simuladores_processo/figuras_bomba", Tomado::link_para_pasta_fora},
        {"simuladores_processo", Tomado::link_quebrado},
        {"simuladores_processo", Tomado::arquivo},
        {"simuladores_processo", Tomado::link_para_pasta_fora},
    };
    for (const auto& c : casos) {
        // The trace names the case by its path and the enum's numeric position.
        SCOPED_TRACE(std::string(c.nome) + " " + std::to_string(static_cast<int>(c.tomado)));
        PastaTemporaria t;
        const fs::path runtime = t / "runtime";
        const fs::path sp = runtime / "simuladores_processo";
        const fs::path fora = t / "fora";
        const fs::path nome = runtime / c.nome;
        build_completo(t / "build");
        escreve(fora / "pasta/dela.txt", "do usuário");
        // Only the parent is created, so the name itself stays free for the link or file planted
        // below.
        fs::create_directories(nome.parent_path());
        switch (c.tomado) {
        case Tomado::link_quebrado:
            fs::create_symlink(fora / "nada", nome);
            break;
        case Tomado::arquivo:
            escreve(nome, "do usuário");
            break;
        case Tomado::link_para_pasta_fora:
            fs::create_directory_symlink(fora / "pasta", nome);
            break;
        }
        const auto fora_antes = retrato(fora);
        // In the first three cases the parent is simuladores_processo, in the last three it is
        // runtime; that snapshot is what must survive the run.
        const auto nome_antes = retrato(nome.parent_path());

        const auto r = instala_vendo(t / "build", runtime);
        ASSERT_TRUE(r.saiu);
        EXPECT_EQ(r.codigo, 0) << r.erros;
        // The message must start with the taken path followed by " is ".
        EXPECT_NE(r.erros.find(nome.string() + " is "), std::string::npos) << r.erros;
        EXPECT_NE(r.erros.find("left alone"), std::string::npos) << r.erros;
        EXPECT_EQ(retrato(fora), fora_antes);
        // True in the last three cases, where the snapshot was of the whole runtime folder.
        if (nome == sp) {
            // Nothing can be installed, and nothing was.
            EXPECT_EQ(retrato(runtime), nome_antes);
            continue;
        }
        // Since retrato does not follow links, a planted link compares as its "-> target" text, so
        // this proves the entry was neither replaced nor written through.
        EXPECT_EQ(retrato(sp).at("figuras_bomba"), nome_antes.at("figuras_bomba"));
        // The program whose pictures were left out is still installed, and so is everything else.
        EXPECT_EQ(le(sp / "tank_level"), "tanque");
        EXPECT_EQ(le(sp / "crate_filler"), "enchimento");
        EXPECT_EQ(le(sp / "figuras_sis_enchimento/rolo_meio1.bmp"), "rolo");
        EXPECT_EQ(le(sp / "crate_sorter"), "separador");
        EXPECT_EQ(le(sp / "separador_caixas/caixa1.bmp"), "caixa");
        EXPECT_EQ(le(sp / "io_panel"), "painel");
    }
}

// A user's folder at io_panel's name must keep only its own file, while the other programs and
// pictures still go in and no dot-named temporary is left in the install folder.
TEST(InstalacaoSimuladores, AFolderAtAProgramsNameIsLeftAloneAndTheOthersAreInstalled) {
    PastaTemporaria t;
    const fs::path sp = t / "runtime/simuladores_processo";
    build_completo(t / "build");
    escreve(sp / "io_panel/meu.txt", "do usuário");

    const auto r = instala_vendo(t / "build", t / "runtime");
    ASSERT_TRUE(r.saiu);
    EXPECT_EQ(r.codigo, 0) << r.erros;
    EXPECT_NE(r.erros.find((sp / "io_panel").string() + " is a folder"), std::string::npos) << r.erros;
    EXPECT_NE(r.erros.find("left alone"), std::string::npos) << r.erros;
    EXPECT_EQ(retrato(sp / "io_panel"), (std::map<std::string, std::string>{{"meu.txt", "do usuário"}}));
    EXPECT_EQ(le(sp / "tank_level"), "tanque");
    EXPECT_EQ(le(sp / "figuras_bomba/Bomba1.bmp"), "bomba");
    EXPECT_EQ(le(sp / "crate_filler"), "enchimento");
    EXPECT_EQ(le(sp / "crate_sorter"), "separador");
    for (const auto& e : fs::directory_iterator(sp))
        EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
}

TEST(InstalacaoSimuladores, AnUnwritableFolderIsReportedAndTheInstallationEndsWell) {
    PastaTemporaria t;
    const fs::path sp = t / "runtime/simuladores_processo";
    build_completo(t / "build");
    escreve(sp / "tank_level", "antigo", true);
    // Root writes through any permission: the installation then runs as another user, owning the
    // whole tree.
    const bool como_outro = ::geteuid() == 0;
    if (como_outro) {
        if (!fs::exists("/usr/bin/setpriv"))
            GTEST_SKIP() << "run as root without setpriv: nothing makes a folder unwritable";
        ::chmod(t.caminho().c_str(), 0755);
        for (const auto& e : fs::recursive_directory_iterator(t.caminho()))
            ASSERT_EQ(::lchown(e.path().c_str(), 65534, 65534), 0) << e.path();
        ASSERT_EQ(::chown(t.caminho().c_str(), 65534, 65534), 0);
    }
    ::chmod(sp.c_str(), 0555);
    const auto antes = retrato(sp);

    const auto r = instala_vendo(t / "build", t / "runtime", como_outro);
    ::chmod(sp.c_str(), 0755);
    ASSERT_TRUE(r.saiu);
    EXPECT_EQ(r.codigo, 0) << r.erros;
    // Each of the four programs must be reported as not installed, while the exit code stays 0 and
    // the folder is unchanged.
    for (const char* s : {"tank_level", "crate_filler", "crate_sorter", "io_panel"})
        EXPECT_NE(r.erros.find(std::string(s) + " is not installed"), std::string::npos) << s << "\n"
                                                                                         << r.erros;
    EXPECT_EQ(retrato(sp), antes);
}

// scripts/run.sh as a copy in a checkout of its own, where the dependencies are there, the build is
// done (cmake on PATH does nothing) and Korvel1 is a script that notes where it started.
TEST(ComandoRun, KorvelStartsWhenTheFolderGeneratorAndTheInstallationFail) {
    PastaTemporaria t;
    const fs::path c = t / "checkout";
    const fs::path runtime = t / "runtime";
    fs::create_directories(c / "scripts");
    fs::copy_file(fs::path(KORVEL_RUN), c / "scripts/run.sh");
    escreve(c / "scripts/deps.sh", "#!/bin/sh\nexit 0\n", true);
    // Both the installation script and gera_pastas print to stderr and exit with 1; run.sh must
    // report each code and still start Korvel1.
    escreve(c / "scripts/instala_simuladores.sh", "#!/bin/sh\necho 'instala: sem disco' >&2\nexit 1\n", true);
    fs::create_directories(c / "firmware");
    escreve(c / "build/release/firmware/gera_pastas",
            "#!/bin/sh\necho 'gera_pastas: sem disco' >&2\nexit 1\n", true);
    // This Korvel1 writes its working directory into a file named iniciado in that directory,
    // which shows where run.sh started it.
    escreve(c / "build/release/ide/shell/Korvel1", "#!/bin/sh\npwd > iniciado\n", true);
    // The cmake on PATH prints the two target names when its arguments contain help and otherwise
    // does nothing, exiting 0 either way.
    escreve(t / "bin/cmake",
            "#!/bin/sh\ncase \"$*\" in *help*) echo 'Korvel1: phony'; echo 'gera_pastas: phony' ;; esac\n",
            true);

    // The test's bin folder goes first on PATH; with no PATH set, /usr/bin:/bin follows it.
    const char* path = std::getenv("PATH");
    const auto r = korvel::teste::executa_limitado(
        {"/usr/bin/env", "PATH=" + (t / "bin").string() + ":" + (path ? path : "/usr/bin:/bin"),
         "KORVEL_RUNTIME=" + runtime.string(), "DISPLAY=:99", (c / "scripts/run.sh").string()},
        {}, {});
    ASSERT_TRUE(r.saiu) << r.erros;
    EXPECT_EQ(r.codigo, 0) << r.erros;
    // pwd must have written the runtime path into runtime/iniciado, so Korvel1 started with
    // KORVEL_RUNTIME as its working directory.
    EXPECT_EQ(le(runtime / "iniciado"), runtime.string() + "\n") << r.erros;
    EXPECT_NE(r.erros.find("gera_pastas ended with code 1"), std::string::npos) << r.erros;
    EXPECT_NE(r.erros.find("instala_simuladores.sh ended with code 1"), std::string::npos) << r.erros;
}
