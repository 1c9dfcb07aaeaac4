/*
 * Replaces a file's contents whole. It writes a hidden, uniquely named temporary beside the
 * target, copies the old permissions onto it, and flushes it to disk. It then renames it over the
 * target and flushes the folder. If any step before the rename fails, the temporary is removed and
 * the old file is left untouched.
 */
#include "ide/common/grava_atomico.h"

#include <cerrno>
#include <random>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvel {
namespace {

struct Descritor {
    int fd = -1;
    ~Descritor() {
        if (fd >= 0) ::close(fd);
    }
    int fecha() {
        const int r = ::close(fd);
        fd = -1;
        return r;
    }
};

std::string sufixo_aleatorio() {
    // Each thread has its own generator, seeded once, so concurrent callers share no state.
    static thread_local std::mt19937_64 gerador{std::random_device{}()};
    static constexpr char letras[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string s;
    for (int i = 0; i < 8; ++i)
        s += letras[gerador() % (sizeof letras - 1)];
    return s;
}

std::error_code erro(int e) {
    return {e, std::generic_category()};
}

} // namespace

std::error_code grava_atomico(const std::filesystem::path& caminho, std::string_view bytes) {
    std::error_code ec;
    std::filesystem::path alvo = caminho;
    // The file a symbolic link names is what gets replaced. If resolving fails, the link's own
    // name stays the target.
    if (std::filesystem::is_symlink(caminho, ec)) {
        auto real = std::filesystem::weakly_canonical(caminho, ec);
        if (!ec) alvo = real;
    }
    std::filesystem::path pasta = alvo.parent_path();
    if (pasta.empty()) pasta = ".";

    struct stat st {};
    const bool existe = ::stat(alvo.c_str(), &st) == 0;
    if (existe && S_ISDIR(st.st_mode)) return erro(EISDIR);
    // A file that exists but carries no write permission is refused, even though the folder alone
    // would allow the rename.
    if (existe && (::access(alvo.c_str(), W_OK) != 0 || (st.st_mode & 0222) == 0)) return erro(EACCES);

    Descritor d;
    std::filesystem::path temporario;
    // O_EXCL makes a name collision fail with EEXIST. A collision only draws a new suffix, up to
    // 20 tries. Any other error ends the call.
    for (int tentativa = 0; tentativa < 20 && d.fd < 0; ++tentativa) {
        temporario = pasta / ("." + alvo.filename().string() + "." + sufixo_aleatorio() + ".tmp");
        d.fd = ::open(temporario.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (d.fd < 0 && errno != EEXIST) return erro(errno);
    }
    if (d.fd < 0) return erro(EEXIST);

    // Closes the temporary and unlinks it, so a failed write leaves no stray file.
    auto desiste = [&](int e) {
        if (d.fd >= 0) d.fecha();
        ::unlink(temporario.c_str());
        return erro(e);
    };
    // The old file's mode bits, setuid included, carry over to the replacement.
    if (existe) (void)::fchmod(d.fd, st.st_mode & 07777);
    const char* p = bytes.data();
    std::size_t n = bytes.size();
    while (n > 0) {
        const ssize_t k = ::write(d.fd, p, n);
        if (k < 0) {
            if (errno == EINTR) continue;
            return desiste(errno);
        }
        p += k;
        n -= static_cast<std::size_t>(k);
    }
    if (::fsync(d.fd) != 0) return desiste(errno);
    if (d.fecha() != 0) return desiste(errno);
    // The rename swaps the name in one step: readers see either the old file or the new one.
    if (::rename(temporario.c_str(), alvo.c_str()) != 0) return desiste(errno);
    // Flushing the folder makes the rename itself durable. A failure here is ignored, because the
    // new contents are already in place.
    Descritor dir{::open(pasta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd >= 0) (void)::fsync(dir.fd);
    return {};
}

} // namespace korvel
