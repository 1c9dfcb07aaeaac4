#include "ide/common/gravacao.h"

#include "ide/common/descritor.h"

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvel {
namespace {

constexpr char letras[] = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t tamanho_sufixo = 12;
constexpr std::string_view fim_temporario = ".tmp";

std::string sufixo_aleatorio() {
    static std::mt19937_64 gerador{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> d(0, sizeof letras - 2);
    std::string s;
    for (std::size_t i = 0; i < tamanho_sufixo; ++i)
        s += letras[d(gerador)];
    return s;
}

bool escreve_tudo(int fd, std::string_view dados) {
    while (!dados.empty()) {
        const ssize_t k = ::write(fd, dados.data(), dados.size());
        if (k < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        dados.remove_prefix(static_cast<std::size_t>(k));
    }
    return true;
}

std::error_code erro(int e) {
    return {e ? e : EIO, std::generic_category()};
}

std::filesystem::path pasta_de(const std::filesystem::path& p) {
    std::filesystem::path pasta = p.parent_path();
    return pasta.empty() ? std::filesystem::path(".") : pasta;
}

bool mesmo_arquivo(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The name the rename replaces, and the permission bits of the document it replaces.
struct Alvo {
    std::filesystem::path caminho;
    std::optional<unsigned> permissoes;
};

std::error_code resolve_alvo(const std::filesystem::path& destino, const OpcoesGravacao& opcoes, Alvo& alvo) {
    alvo = {destino, opcoes.permissoes};
    if (!opcoes.documento) return {};
    struct stat st {};
    // Absent, or out of reach: creating the temporary says why.
    if (::lstat(destino.c_str(), &st) != 0) return {};
    if (S_ISLNK(st.st_mode)) {
        if (::stat(destino.c_str(), &st) != 0) {
            if (errno == ENOENT || errno == ENOTDIR) return {}; // dangling: the file takes its place
            return erro(errno);
        }
        if (S_ISREG(st.st_mode)) {
            const std::unique_ptr<char, decltype(&std::free)> real(::realpath(destino.c_str(), nullptr),
                                                                   &std::free);
            if (!real) return erro(errno);
            alvo.caminho = real.get();
        }
    }
    if (!S_ISREG(st.st_mode)) return erro(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    // The rename needs only the folder: a file that could not be written in place (read-only, or
    // another user's) must not be replaced behind its owner's back.
    if (::access(alvo.caminho.c_str(), W_OK) != 0) return erro(errno);
    if ((st.st_mode & 0222) == 0) return erro(EACCES);
    alvo.permissoes = st.st_mode & 07777;
    return {};
}

// Holds a fresh temporary for its writer until the descriptor closes. A cleaner that took it between
// its creation and the lock has removed it: false, and the writer takes another name.
bool prende(int fd, const std::filesystem::path& temporario) {
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        return true; // a file system without locks: written unheld
    }
    struct stat aberto {
    }, nome{};
    return ::fstat(fd, &aberto) == 0 && ::lstat(temporario.c_str(), &nome) == 0 &&
           mesmo_arquivo(aberto, nome);
}

// Removes one temporary unless a writer holds it. Still the same file when removed, under our lock.
bool remove_se_livre(const std::filesystem::path& p) {
    Descritor d{::open(p.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
    struct stat aberto {
    }, nome{};
    if (d.fd < 0 || ::fstat(d.fd, &aberto) != 0 || !S_ISREG(aberto.st_mode)) return false;
    if (::flock(d.fd, LOCK_EX | LOCK_NB) != 0) return false; // held, or no way to tell
    if (::lstat(p.c_str(), &nome) != 0 || !mesmo_arquivo(aberto, nome)) return false;
    return ::unlink(p.c_str()) == 0;
}

int remove_abandonados_de(const std::filesystem::path& alvo) {
    const std::string nome = alvo.filename().string();
    int removidos = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(pasta_de(alvo), ec), fim; !ec && it != fim; it.increment(ec))
        if (e_temporario_de(it->path().filename().string(), nome) && remove_se_livre(it->path())) ++removidos;
    return removidos;
}

} // namespace

std::error_code grava_arquivo(const std::filesystem::path& destino, std::string_view conteudo,
                              const OpcoesGravacao& opcoes) {
    Alvo alvo;
    if (auto e = resolve_alvo(destino, opcoes, alvo)) return e;
    const std::filesystem::path pasta = pasta_de(alvo.caminho);
    remove_abandonados_de(alvo.caminho);

    Descritor d;
    std::filesystem::path temporario;
    for (int tentativa = 0; tentativa < 20 && d.fd < 0; ++tentativa) {
        temporario = pasta / ("." + alvo.caminho.filename().string() + "." + sufixo_aleatorio() +
                              std::string(fim_temporario));
        // O_EXCL creates a new file or fails, even on a dangling link.
        d.fd = ::open(temporario.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (d.fd < 0 && errno != EEXIST) return erro(errno);
        if (d.fd >= 0 && !prende(d.fd, temporario)) d.fecha();
    }
    if (d.fd < 0) return erro(EEXIST);

    // The lock lives as long as a descriptor of it: `guarda` keeps it through the rename.
    Descritor guarda;
    auto desiste = [&](int e) {
        (void)::unlink(temporario.c_str());
        if (d.fd >= 0) d.fecha();
        return erro(e);
    };
    if (alvo.permissoes && ::fchmod(d.fd, static_cast<mode_t>(*alvo.permissoes)) != 0) return desiste(errno);
    if (!escreve_tudo(d.fd, conteudo)) return desiste(errno);
    if (opcoes.duravel && ::fsync(d.fd) != 0) return desiste(errno);
    if (opcoes.antes_de_renomear) opcoes.antes_de_renomear(temporario);
    guarda.fd = ::fcntl(d.fd, F_DUPFD_CLOEXEC, 0);
    if (guarda.fd < 0) return desiste(errno);
    // The close reports what a network file system could not write.
    if (d.fecha() != 0) return desiste(errno);
    // rename replaces whatever the name holds, a link included, without following it.
    if (::rename(temporario.c_str(), alvo.caminho.c_str()) != 0) return desiste(errno);
    if (opcoes.duravel) {
        Descritor dir{::open(pasta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
        if (dir.fd >= 0) (void)::fsync(dir.fd);
    }
    return {};
}

int remove_temporarios_abandonados(const std::filesystem::path& destino, const OpcoesGravacao& opcoes) {
    Alvo alvo;
    // A document refused for saving still names its file.
    (void)resolve_alvo(destino, opcoes, alvo);
    return remove_abandonados_de(alvo.caminho);
}

bool e_temporario_de(std::string_view nome, std::string_view destino) {
    const std::size_t tamanho = 1 + destino.size() + 1 + tamanho_sufixo + fim_temporario.size();
    if (destino.empty() || nome.size() != tamanho || nome[0] != '.' ||
        nome.substr(1, destino.size()) != destino || nome[1 + destino.size()] != '.' ||
        !nome.ends_with(fim_temporario))
        return false;
    const std::string_view sufixo = nome.substr(2 + destino.size(), tamanho_sufixo);
    return sufixo.find_first_not_of(std::string_view(letras, sizeof letras - 1)) == std::string_view::npos;
}

} // namespace korvel
