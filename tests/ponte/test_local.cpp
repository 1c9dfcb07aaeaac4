/*
 * Tests the local side of the bridge: the folder that holds its sockets, the explanation of each
 * folder fault, the default folder, socket paths built from service names, the service and topic
 * split, the per-service lock, and telling a live socket from a leftover file. prepara_pasta
 * returns an empty optional when the folder is usable and a ProblemaPasta otherwise. Its second
 * argument says whether it may create or tighten the folder, and an optional third gives the uid
 * that must own it. Each folder test works in its own PastaTemporaria; only the default-folder
 * test touches process state, the environment.
 */
#include "ponte/local.h"

#include "tests/support/pasta_temporaria.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace korvel::ponte;
using korvel::teste::PastaTemporaria;

namespace {

// Gives only the permission bits of the path itself, since lstat does not follow a link; a failed
// lstat fails the test and leaves st zeroed, so the mode reads 0.
mode_t modo(const std::filesystem::path& p) {
    struct stat st {};
    EXPECT_EQ(::lstat(p.c_str(), &st), 0);
    return st.st_mode & 0777;
}

// A socket file that nobody listens on, as a crashed server leaves it.
void socket_abandonado(const std::string& caminho, bool escutando, int* fd_vivo = nullptr) {
    // With escutando true, fd_vivo must point somewhere: the listening descriptor goes back to the
    // caller, who closes it after the checks. Otherwise the socket is closed right after bind,
    // which leaves the file on disk with nothing behind it.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strcpy(a.sun_path, caminho.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)), 0);
    if (escutando) {
        ASSERT_EQ(::listen(fd, 4), 0);
        *fd_vivo = fd;
    } else {
        ::close(fd);
    }
}

} // namespace

TEST(PastaPonte, FolderIsMadeForItsOwnerOnly) {
    PastaTemporaria t;
    const std::string p = t / "ponte";
    // With cria false a missing folder is reported, not made; the next call makes it with mode
    // 0700.
    EXPECT_TRUE(prepara_pasta(p, false).has_value()); // missing and not to be made
    EXPECT_FALSE(prepara_pasta(p, true).has_value());
    EXPECT_EQ(modo(p), 0700u);
    // Once made, the same folder passes a client's check unchanged.
    EXPECT_FALSE(prepara_pasta(p, false).has_value());

    // Looser modes: a client refuses the folder, the server tightens it.
    ::chmod(p.c_str(), 0755);
    EXPECT_TRUE(prepara_pasta(p, false).has_value());
    EXPECT_FALSE(prepara_pasta(p, true).has_value());
    EXPECT_EQ(modo(p), 0700u);
}

TEST(PastaPonte, RefusesALinkAndAFile) {
    PastaTemporaria t;
    std::filesystem::create_directory(t / "real");
    std::filesystem::create_directory_symlink(t / "real", t / "link");
    // The link is not followed: a symlink to a real directory is refused as nao_e_pasta even when
    // creating is allowed, and the short reason says so.
    const auto e = prepara_pasta(t / "link", true);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->tipo, ProblemaPasta::Tipo::nao_e_pasta);
    EXPECT_NE(motivo_pasta(*e).find("não é um diretório"), std::string::npos) << motivo_pasta(*e);

    {
        std::FILE* f = std::fopen((t / "arquivo").c_str(), "w");
        std::fclose(f);
    }
    // A plain file and an empty path are refused too; only the presence of a problem is checked
    // here, not its type.
    EXPECT_TRUE(prepara_pasta(t / "arquivo", true));
    EXPECT_TRUE(prepara_pasta("", true));
}

// The tests may run as root: the folder is the test's own, and another user is played by asking for
// a uid that does not own it.
TEST(PastaPonte, AFolderOfAnotherUserIsRefusedUntouchedAndExplainedWithItsOwner) {
    PastaTemporaria t;
    const std::string p = t / "ponte";
    ASSERT_FALSE(prepara_pasta(p, true));
    ::chmod(p.c_str(), 0755);
    // dono + 1 plays another user, while the folder really belongs to dono, so the problem must
    // carry the real owner's uid and name.
    const unsigned dono = ::getuid();
    const std::string nome = ::getpwuid(dono)->pw_name;
    // With or without leave to create, the foreign folder is refused and its 0755 mode stays.
    for (const bool cria : {true, false}) {
        const auto e = prepara_pasta(p, cria, dono + 1);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->tipo, ProblemaPasta::Tipo::de_outro_usuario);
        EXPECT_EQ(e->dono, dono);
        EXPECT_EQ(e->nome_dono, nome);
        EXPECT_EQ(modo(p), 0755u); // another's folder is never tightened
        EXPECT_EQ(explica_pasta(*e),
                  "A pasta da ligação com os simuladores, " + p + ", pertence ao usuário " + nome + " (uid " +
                      std::to_string(dono) +
                      ").\nSem ela, os simuladores não se ligam ao Korvel1. Para usar outra pasta, defina a "
                      "variável de ambiente KORVEL_PONTE_DIR com uma pasta sua antes de abrir o Korvel1.");
    }
}

TEST(PastaPonte, EachFolderFaultIsExplainedNamingWhatStandsThere) {
    PastaTemporaria t;
    std::filesystem::create_directory(t / "real");
    std::filesystem::create_directory_symlink(t / "real", t / "link");
    std::FILE* f = std::fopen((t / "arquivo").c_str(), "w");
    std::fclose(f);
    std::filesystem::create_directory(t / "aberta");
    ::chmod((t / "aberta").c_str(), 0750);
    const std::string eu = "usuário " + std::string(::getpwuid(::getuid())->pw_name);
    const struct {
        const char* nome;
        std::string comeco; // empty: nothing to explain
    } casos[] = {
        {"link", "A pasta da ligação com os simuladores, " + (t / "link").string() +
                     ", não é uma pasta: é um link simbólico do " + eu},
        {"arquivo", "A pasta da ligação com os simuladores, " + (t / "arquivo").string() +
                        ", não é uma pasta: é um arquivo do " + eu},
        {"aberta", "A pasta da ligação com os simuladores, " + (t / "aberta").string() + ", do " + eu},
        {"ausente", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case is checked as a client (cria false). The explanation begins with what stands
        // at the path and its owner and mentions KORVEL_PONTE_DIR; a folder that is merely absent
        // yields a problem whose explanation is empty.
        const auto e = prepara_pasta(t / c.nome, false); // as a client finds it
        ASSERT_TRUE(e);
        const std::string x = explica_pasta(*e);
        // Only the beginning is compared, so the rest of the text may differ between cases.
        EXPECT_EQ(x.substr(0, c.comeco.size()), c.comeco);
        if (!c.comeco.empty())
            EXPECT_NE(x.find("KORVEL_PONTE_DIR"), std::string::npos) << x;
        else
            EXPECT_EQ(x, "");
    }
    EXPECT_NE(explica_pasta(*prepara_pasta(t / "aberta", false)).find("aberta a outros usuários (modo 0750)"),
              std::string::npos);
    // A uid the system has no name for is given by its number.
    ProblemaPasta sem_nome{ProblemaPasta::Tipo::de_outro_usuario, "/tmp/p", 0, 4242, "", 040700};
    const std::string x = explica_pasta(sem_nome);
    EXPECT_EQ(x.substr(0, x.find('\n')),
              "A pasta da ligação com os simuladores, /tmp/p, pertence ao usuário de uid 4242.");
}

// The system's reason comes in the user's language, inside the explanation and in the short reason.
TEST(PastaPonte, APathUnderAFileIsExplainedWithItsReasonInPortuguese) {
    PastaTemporaria t;
    std::fclose(std::fopen((t / "arquivo").c_str(), "w"));
    // A path below a regular file cannot be reached: both cria values give inacessivel, and the
    // system's reason appears in Portuguese in both explica_pasta's first line and motivo_pasta.
    const std::string p = t / "arquivo" / "sub";
    for (const bool cria : {false, true}) {
        SCOPED_TRACE(cria);
        const auto e = prepara_pasta(p, cria);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->tipo, ProblemaPasta::Tipo::inacessivel);
        const std::string x = explica_pasta(*e);
        EXPECT_EQ(x.substr(0, x.find('\n')), "Não foi possível usar a pasta da ligação com os simuladores, " +
                                                 p + ": Uma parte do caminho não é uma pasta.");
        EXPECT_EQ(motivo_pasta(*e),
                  "pasta da ponte inacessível: " + p + ": Uma parte do caminho não é uma pasta.");
    }
}

TEST(PastaPonte, DefaultFolderFollowsTheEnvironment) {
    ::setenv(variavel_pasta, "/x/y", 1);
    EXPECT_EQ(pasta_padrao(), "/x/y");
    ::unsetenv(variavel_pasta);
    ::setenv("XDG_RUNTIME_DIR", "/run/user/7", 1);
    EXPECT_EQ(pasta_padrao(), "/run/user/7/korvel-ponte");
    ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(pasta_padrao(), "/tmp/korvel-ponte-" + std::to_string(::getuid()));
}

TEST(PastaPonte, ServiceNamesAndSocketPaths) {
    // Empty, dot names, a slash or a bar are refused by the name check and by caminho_socket
    // alike.
    for (const char* ruim : {"", ".", "..", "a/b", "a|b"}) {
        EXPECT_FALSE(nome_servico_valido(ruim)) << ruim;
        EXPECT_FALSE(caminho_socket("/tmp", ruim).ok()) << ruim;
    }
    // The length is given explicitly so the string keeps the zero byte rather than ending at it.
    EXPECT_FALSE(nome_servico_valido(std::string("a\0b", 3)));
    // The service name is lowercased, and a trailing slash on the folder does not double the
    // separator.
    EXPECT_EQ(caminho_socket("/tmp/p", "Korvel1").caminho, "/tmp/p/korvel1");
    EXPECT_EQ(caminho_socket("/tmp/p/", "KORVEL1").caminho, "/tmp/p/korvel1");
    // The longest path still fits sun_path with its neighbours.
    const std::string pasta = "/" + std::string(comprimento_maximo_caminho - folga_caminho - 9, 'p');
    EXPECT_EQ(caminho_socket(pasta, "Korvel1").caminho.size() + folga_caminho, comprimento_maximo_caminho);
    EXPECT_TRUE(caminho_socket(pasta, "Korvel1").ok());
    const auto longo = caminho_socket(pasta + "p", "Korvel1");
    EXPECT_FALSE(longo.ok());
    EXPECT_NE(longo.erro.find("longo demais"), std::string::npos);
}

TEST(PastaPonte, ServiceAndTopicSplitAtTheFirstBar) {
    // Only the first bar splits: the topic keeps any later bars, and a name with no bar yields
    // nothing.
    const auto st = separa_servico_topico("Korvel1|Editor LADDER >>> KORVEL1");
    ASSERT_TRUE(st);
    EXPECT_EQ(st->servico, "Korvel1");
    EXPECT_EQ(st->topico, "Editor LADDER >>> KORVEL1");
    const auto dois = separa_servico_topico("a|b|c");
    ASSERT_TRUE(dois);
    EXPECT_EQ(dois->topico, "b|c");
    EXPECT_FALSE(separa_servico_topico("Korvel1"));
}

TEST(TravaServico, OneOwnerUntilReleased) {
    PastaTemporaria t;
    // The lock file is the given path plus ".lock", as the error text shows. Two TravaServico in
    // one process still exclude each other until libera; a missing folder gives falhou with the
    // translated system reason.
    const std::string s = t / "Korvel1";
    TravaServico a, b;
    EXPECT_EQ(a.obtem(s), TravaServico::Resultado::obtida);
    EXPECT_EQ(b.obtem(s), TravaServico::Resultado::ocupada);
    a.libera();
    EXPECT_EQ(b.obtem(s), TravaServico::Resultado::obtida);
    TravaServico c;
    EXPECT_EQ(c.obtem((t / "nada" / "Korvel1").string()), TravaServico::Resultado::falhou);
    EXPECT_EQ(c.erro(), "não foi possível abrir " + (t / "nada" / "Korvel1.lock").string() +
                            ": Arquivo ou pasta não encontrado.");
}

TEST(SocketVivo, TellsAListeningSocketFromAnAbandonedFile) {
    PastaTemporaria t;
    const std::string morto = t / "morto";
    const std::string vivo = t / "vivo";
    socket_abandonado(morto, false);
    int fd = -1;
    socket_abandonado(vivo, true, &fd);
    // Only a socket someone listens on counts as live; an abandoned socket file and a missing path
    // do not.
    EXPECT_FALSE(socket_vivo(morto));
    EXPECT_TRUE(socket_vivo(vivo));
    EXPECT_FALSE(socket_vivo(t / "ausente"));
    ::close(fd);
}
