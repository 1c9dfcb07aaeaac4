#pragma once
// Puts a virtual controller on a pseudo-terminal: the program under test opens the slave side (or
// a link to it in a device folder of the test's own) as it would open a serial port. One loop
// carries the bytes both ways, optionally at the wire's pace (19200 baud, 10 bits a byte), and
// carries out the controller's timed actions: late and split replies, the port going away.

#include "tools/controlador_virtual/controlador_virtual.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace korvel::ferramentas {

struct OpcoesServidor {
    std::filesystem::path ligacao;  // a symbolic link to the slave made here (and moved with it)
    std::filesystem::path registro; // the command log, one line per event, written as it happens
    bool ritmo = false;             // bytes take their wire time at 19200 baud
};

// Wire time of one byte at 19200 baud, 10 bits: 520.83 µs, kept in ns to stay exact.
inline constexpr std::int64_t ns_por_byte = 10'000'000'000LL / 19200;

class ServidorPty {
public:
    ServidorPty(std::unique_ptr<ControladorVirtual> controlador, OpcoesServidor opcoes);
    ~ServidorPty();
    ServidorPty(const ServidorPty&) = delete;
    ServidorPty& operator=(const ServidorPty&) = delete;

    // Creates the pty (and the link); false with the reason.
    bool abre(std::string& erro);
    // Runs the loop on a thread of its own until para() or destruction.
    void inicia();
    void para();
    // Runs the loop in the calling thread until `parar` turns true.
    void roda(const std::atomic<bool>& parar);

    std::string caminho() const; // the slave's path; empty while the port is away

    // Runs f on the controller under the loop's lock, with the loop's clock.
    template <class F> auto com(F&& f) {
        std::lock_guard<std::mutex> l(mutex_);
        return f(*controlador_, agora());
    }
    // Waits until pred(controller) holds, or the time-out passes; true when it held.
    bool espera(const std::function<bool(ControladorVirtual&)>& pred, std::chrono::milliseconds limite);

    Micros agora() const;

private:
    struct Item {
        std::int64_t quando_ns;
        Acao::Tipo tipo;
        char byte;
    };
    bool cria_pty(std::string& erro);
    void fecha_pty();
    void passo(); // one round of the loop
    void agenda(const std::vector<Acao>& acoes);
    void escreve_registro();

    std::unique_ptr<ControladorVirtual> controlador_;
    OpcoesServidor opcoes_;
    mutable std::mutex mutex_;
    std::condition_variable mudou_;
    std::chrono::steady_clock::time_point inicio_ = std::chrono::steady_clock::now();
    int mestre_ = -1;
    int escravo_ = -1; // held open so the master never sees a hang-up between the peer's opens
    std::string caminho_;
    std::deque<Item> saida_;
    std::int64_t fim_ultima_saida_ns_ = 0;
    std::deque<std::pair<std::int64_t, char>> entrada_;
    std::int64_t fim_ultima_entrada_ns_ = 0;
    std::size_t linhas_escritas_ = 0;
    std::ofstream arquivo_registro_;
    std::atomic<bool> parar_{false};
    std::thread thread_;
};

} // namespace korvel::ferramentas
