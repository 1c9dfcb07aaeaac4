#pragma once
// The listening socket of a service. A failed accept never closes it: when the process is out of
// descriptors, a spare one kept for the purpose is given up for a moment to take the waiting
// connection, tell it why and close it, so the peer learns at once and the listener stays.

#include <string>
#include <string_view>

namespace korvel::ponte {

class Escuta {
public:
    Escuta() = default;
    ~Escuta();
    Escuta(const Escuta&) = delete;
    Escuta& operator=(const Escuta&) = delete;

    // Listens at `caminho`, replacing whatever socket file is there: the caller holds the service's
    // lock. Bound under a temporary name, made user-only, then moved into place, so no one can
    // connect before the rights are set. Returns why it could not.
    std::string abre(const std::string& caminho);
    // Stops listening and removes the socket file if it is still ours.
    void fecha();
    bool aberta() const { return fd_ >= 0; }
    int descritor() const { return fd_; }

    enum class Resultado {
        aceita,          // `fd` is the new connection (non-blocking, close-on-exec)
        nenhuma,         // nothing waiting
        recusada,        // out of descriptors: one waiting peer was told and closed
        sem_descritores, // out of descriptors and no spare left: try again later
        erro,            // anything else; the listener stays
    };
    struct Aceite {
        Resultado resultado;
        int fd = -1;
        int erro = 0;
    };
    // Takes one waiting connection. `recusa` is written to a peer refused for want of descriptors.
    Aceite aceita(std::string_view recusa);

private:
    void repoe_reserva();

    int fd_ = -1;
    int reserva_ = -1;
    std::string caminho_;
    unsigned long inode_ = 0;
};

} // namespace korvel::ponte
