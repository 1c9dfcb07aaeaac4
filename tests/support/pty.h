#pragma once
// A pseudo-terminal for serial tests: the test holds the controller's end (the master) and links the
// port end into a device folder of its own, so the program opens it by a port name as it would a real
// port.

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <stdlib.h>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace korvel::teste {

class Pty {
public:
    // Links the port end as pasta/nome.
    Pty(const std::filesystem::path& pasta, const std::string& nome) {
        mestre_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (mestre_ < 0 || ::grantpt(mestre_) != 0 || ::unlockpt(mestre_) != 0)
            throw std::runtime_error("posix_openpt falhou");
        escravo_ = ::ptsname(mestre_);
        // Raw until the program opens its end, so nothing written early is changed.
        termios t{};
        ::tcgetattr(mestre_, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(mestre_, TCSANOW, &t);
        ::fcntl(mestre_, F_SETFL, ::fcntl(mestre_, F_GETFL) | O_NONBLOCK);
        std::filesystem::create_directories(pasta);
        std::filesystem::create_symlink(escravo_, pasta / nome);
    }
    ~Pty() { fecha(); }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    // The controller goes away.
    void fecha() {
        if (mestre_ >= 0) ::close(mestre_);
        mestre_ = -1;
    }
    void envia(const std::string& b) {
        std::size_t feitos = 0;
        while (feitos < b.size()) {
            const ssize_t n = ::write(mestre_, b.data() + feitos, b.size() - feitos);
            if (n > 0)
                feitos += static_cast<std::size_t>(n);
            else if (n < 0 && errno != EAGAIN && errno != EINTR)
                throw std::runtime_error("escrita no pty falhou");
        }
    }
    // What has arrived, waiting up to `ms` for at least `minimo` bytes.
    std::string recebe(std::size_t minimo, int ms = 2000) {
        std::string r;
        const auto fim = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        char buf[256];
        while (r.size() < minimo && std::chrono::steady_clock::now() < fim) {
            const ssize_t n = ::read(mestre_, buf, sizeof buf);
            if (n > 0)
                r.append(buf, static_cast<std::size_t>(n));
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return r;
    }
    const std::string& caminho_escravo() const { return escravo_; }
    // The port's settings as the program's end has them (the master reads the slave's).
    termios configuracao() const {
        termios t{};
        ::tcgetattr(mestre_, &t);
        return t;
    }

private:
    int mestre_ = -1;
    std::string escravo_;
};

} // namespace korvel::teste
