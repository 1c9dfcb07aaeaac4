#pragma once
// A file descriptor closed on every way out.

#include <unistd.h>

namespace korvel {

struct Descritor {
    int fd = -1;
    Descritor() = default;
    explicit Descritor(int f) : fd(f) {}
    Descritor(const Descritor&) = delete;
    Descritor& operator=(const Descritor&) = delete;
    ~Descritor() {
        if (fd >= 0) ::close(fd);
    }
    // Closes now, for a caller that must know whether the close failed.
    int fecha() {
        const int r = ::close(fd);
        fd = -1;
        return r;
    }
};

} // namespace korvel
