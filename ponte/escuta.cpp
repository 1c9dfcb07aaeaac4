/*
 * Opens a Unix stream socket that listens at a path, and accepts connections from it without ever
 * giving up the listener. abre binds under the path plus ".novo", restricts it to the owner,
 * listens, then renames it into place and records the file's inode. fecha later removes the file
 * only if the name still leads to that inode. Next to the listener a spare descriptor on /dev/null
 * is held. When accept runs out of descriptors or memory, that spare is closed for one accept, so
 * one waiting peer can be told why and closed.
 */
#include "ponte/escuta.h"

#include "sistema/motivo_sistema.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace korvel::ponte {

namespace {

// Backlog handed to listen.
constexpr int fila_escuta = 64;

// Rejects an empty path, and one of sizeof(sun_path) bytes or more, because the copy carries the
// closing zero too.
bool endereco(const std::string& caminho, sockaddr_un& a) {
    a = {};
    a.sun_family = AF_UNIX;
    if (caminho.empty() || caminho.size() >= sizeof(a.sun_path)) return false;
    std::memcpy(a.sun_path, caminho.c_str(), caminho.size() + 1);
    return true;
}

// Reads errno when called, so it must run before any other call can change it.
std::string falha(const std::string& o_que, const std::string& caminho) {
    return "não foi possível " + o_que + " o socket da ponte " + caminho + ": " + motivo_sistema(errno);
}

} // namespace

Escuta::~Escuta() {
    fecha();
}

std::string Escuta::abre(const std::string& caminho) {
    // Releases any earlier listener, its socket file and the spare before starting again.
    fecha();
    const std::string temporario = caminho + ".novo";
    sockaddr_un a{};
    if (!endereco(temporario, a)) return "caminho longo demais para um socket: " + caminho;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return falha("criar", caminho);
    ::unlink(temporario.c_str());
    std::string erro;
    struct stat st {};
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof(a)) != 0)
        erro = falha("criar", temporario);
    else if (::chmod(temporario.c_str(), 0600) != 0 || ::listen(fd, fila_escuta) != 0)
        erro = falha("preparar", temporario);
    else if (::rename(temporario.c_str(), caminho.c_str()) != 0 || ::stat(caminho.c_str(), &st) != 0)
        erro = falha("instalar", caminho);
    // Each failure stops the chain at that step; the temporary is removed, the socket is closed
    // and no state is kept.
    if (!erro.empty()) {
        ::unlink(temporario.c_str());
        ::close(fd);
        return erro;
    }
    fd_ = fd;
    caminho_ = caminho;
    // The inode of the installed file, which fecha compares before unlinking.
    inode_ = static_cast<unsigned long>(st.st_ino);
    repoe_reserva();
    return {};
}

void Escuta::fecha() {
    if (fd_ >= 0) {
        // Another server may have taken the name since; its socket is not ours to remove.
        struct stat st {};
        if (::stat(caminho_.c_str(), &st) == 0 && static_cast<unsigned long>(st.st_ino) == inode_)
            ::unlink(caminho_.c_str());
        ::close(fd_);
        fd_ = -1;
    }
    if (reserva_ >= 0) {
        ::close(reserva_);
        reserva_ = -1;
    }
}

void Escuta::repoe_reserva() {
    if (reserva_ < 0) reserva_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

Escuta::Aceite Escuta::aceita(std::string_view recusa) {
    // Without a listener, reports erro with EBADF.
    if (fd_ < 0) return {Resultado::erro, -1, EBADF};
    for (;;) {
        const int c = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (c >= 0) return {Resultado::aceita, c, 0};
        const int e = errno;
        switch (e) {
        case EINTR:
        case ECONNABORTED:
        case EPROTO:
        case EPERM:
            continue; // that peer's trouble, not the listener's
        case EAGAIN:
            return {Resultado::nenhuma, -1, 0};
        // Exhaustion cases fall through to the spare-descriptor path below.
        case EMFILE:
        case ENFILE:
        case ENOBUFS:
        case ENOMEM:
            break;
        default:
            return {Resultado::erro, -1, e};
        }
        // No spare to give up: this retries opening one for the next time and reports that nothing
        // could be done.
        if (reserva_ < 0) {
            repoe_reserva();
            return {Resultado::sem_descritores, -1, e};
        }
        ::close(reserva_);
        reserva_ = -1;
        const int r = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        // Saved before send, close and open can overwrite errno.
        const int e_r = errno;
        if (r >= 0) {
            if (!recusa.empty()) {
                // Fire and forget: MSG_DONTWAIT keeps a full buffer from blocking, and
                // MSG_NOSIGNAL keeps a peer that has gone from raising SIGPIPE.
                [[maybe_unused]] const auto n =
                    ::send(r, recusa.data(), recusa.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            }
            ::close(r);
        }
        repoe_reserva();
        if (r < 0) return {e_r == EAGAIN ? Resultado::nenhuma : Resultado::sem_descritores, -1, e_r};
        // Reports the errno of the first accept, the one that showed the shortage.
        return {Resultado::recusada, -1, e};
    }
}

} // namespace korvel::ponte
