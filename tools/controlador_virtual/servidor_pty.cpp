/*
 * Drives a ControladorVirtual from a pseudo-terminal in real time. Each turn of roda calls passo
 * under mutex_. Bytes read from the master are queued with their arrival times and given to recebe
 * once due. The controller's actions become a time-ordered queue of single bytes, disconnects and
 * reconnects, which passo carries out when due. With ritmo on, bytes are spaced by ns_por_byte in
 * both directions. espera lets another thread wait on mudou_, which is notified after every turn.
 */
#include "tools/controlador_virtual/servidor_pty.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace korvel::ferramentas {

ServidorPty::ServidorPty(std::unique_ptr<ControladorVirtual> controlador, OpcoesServidor opcoes)
    : controlador_(std::move(controlador)), opcoes_(std::move(opcoes)) {}

// The loop thread is stopped before the pty closes, so no turn runs on closed descriptors.
ServidorPty::~ServidorPty() {
    para();
    fecha_pty();
}

// Microseconds since inicio_ on the steady clock: the controller's timeline.
Micros ServidorPty::agora() const {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - inicio_)
        .count();
}

std::string ServidorPty::caminho() const {
    std::lock_guard<std::mutex> l(mutex_);
    return caminho_;
}

bool ServidorPty::abre(std::string& erro) {
    std::lock_guard<std::mutex> l(mutex_);
    // The log is truncated on each open.
    if (!opcoes_.registro.empty()) {
        arquivo_registro_.open(opcoes_.registro, std::ios::out | std::ios::trunc);
        if (!arquivo_registro_) {
            erro = "cannot write the log " + opcoes_.registro.string();
            return false;
        }
    }
    return cria_pty(erro);
}

bool ServidorPty::cria_pty(std::string& erro) {
    // Non-blocking, so reads and writes in passo return at once instead of waiting.
    mestre_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (mestre_ < 0 || grantpt(mestre_) != 0 || unlockpt(mestre_) != 0) {
        erro = std::string("no pseudo-terminal: ") + std::strerror(errno);
        fecha_pty();
        return false;
    }
    char nome[128];
    if (ptsname_r(mestre_, nome, sizeof nome) != 0) {
        erro = std::string("no pseudo-terminal name: ") + std::strerror(errno);
        fecha_pty();
        return false;
    }
    // The slave is opened here so its line settings can be made raw at 19200 baud, with no echo or
    // CR translation.
    escravo_ = ::open(nome, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (escravo_ < 0) {
        erro = std::string("cannot open ") + nome + ": " + std::strerror(errno);
        fecha_pty();
        return false;
    }
    termios t{};
    tcgetattr(escravo_, &t);
    cfmakeraw(&t);
    cfsetispeed(&t, B19200);
    cfsetospeed(&t, B19200);
    tcsetattr(escravo_, TCSANOW, &t);
    caminho_ = nome;
    if (!opcoes_.ligacao.empty()) {
        // A new link under a scratch name, then renamed over the old one: the name never dangles
        // half-made for a program that opens it meanwhile.
        const fs::path tmp = opcoes_.ligacao.string() + ".novo";
        std::error_code ec;
        // A scratch link left from before is removed first. Only the create and rename errors are
        // checked.
        fs::remove(tmp, ec);
        fs::create_symlink(nome, tmp, ec);
        if (!ec) fs::rename(tmp, opcoes_.ligacao, ec);
        if (ec) {
            erro = "cannot link " + opcoes_.ligacao.string() + ": " + ec.message();
            fecha_pty();
            return false;
        }
    }
    return true;
}

void ServidorPty::fecha_pty() {
    if (escravo_ >= 0) ::close(escravo_);
    if (mestre_ >= 0) ::close(mestre_);
    escravo_ = mestre_ = -1;
    caminho_.clear();
    // The link is removed on every close, so a disconnect takes the name away along with the pty.
    if (!opcoes_.ligacao.empty()) {
        std::error_code ec;
        fs::remove(opcoes_.ligacao, ec);
    }
}

// The loop runs on a thread of its own until para.
void ServidorPty::inicia() {
    parar_ = false;
    thread_ = std::thread([this] { roda(parar_); });
}

void ServidorPty::para() {
    parar_ = true;
    if (thread_.joinable()) thread_.join();
}

void ServidorPty::roda(const std::atomic<bool>& parar) {
    while (!parar) {
        // At most 5 ms between turns, less when the next queued input or output is due sooner.
        std::int64_t espera_ns = 5'000'000;
        int fd;
        {
            std::lock_guard<std::mutex> l(mutex_);
            passo();
            const std::int64_t agora_ns = agora() * 1000;
            if (!saida_.empty()) espera_ns = std::min(espera_ns, saida_.front().quando_ns - agora_ns);
            if (!entrada_.empty()) espera_ns = std::min(espera_ns, entrada_.front().first - agora_ns);
            fd = mestre_;
        }
        // Notified outside the lock after every turn, so each espera rechecks its predicate.
        mudou_.notify_all();
        // Rounds down: a 1.5 ms wait polls for 1 ms, and a 0.8 ms wait for 0.
        const int ms = static_cast<int>(std::max<std::int64_t>(0, espera_ns) / 1'000'000);
        if (fd >= 0) {
            pollfd p{fd, POLLIN, 0};
            // Below a millisecond poll cannot wait: yield instead of spinning hot.
            if (::poll(&p, 1, ms) == 0 && ms == 0 && espera_ns > 0)
                std::this_thread::sleep_for(std::chrono::nanoseconds(espera_ns));
        } else {
            // With no master there is nothing to poll, so the loop sleeps at least 1 ms.
            std::this_thread::sleep_for(std::chrono::milliseconds(std::max(ms, 1)));
        }
    }
}

void ServidorPty::agenda(const std::vector<Acao>& acoes) {
    // Without ritmo every byte of a reply is due at its action's own time.
    const std::int64_t passo = opcoes_.ritmo ? ns_por_byte : 0;
    for (const Acao& a : acoes) {
        // An item is never due before the last one queued, so the queue stays in time order.
        std::int64_t t =
            std::max<std::int64_t>(a.quando * 1000, saida_.empty() ? 0 : saida_.back().quando_ns);
        if (a.tipo != Acao::Tipo::envia) {
            // A disconnect or reconnect carries no byte and takes the queue's latest time.
            saida_.push_back({t, a.tipo, 0});
            continue;
        }
        for (char b : a.bytes) {
            // A byte starts once the one before it has left the wire, and is there when it has too.
            t = std::max(t, fim_ultima_saida_ns_) + passo;
            saida_.push_back({t, a.tipo, b});
            fim_ultima_saida_ns_ = t;
        }
    }
}

void ServidorPty::passo() {
    const Micros t = agora();
    const std::int64_t agora_ns = t * 1000;
    ControladorVirtual& c = *controlador_;
    // Read what the peer wrote; each byte arrives after the one before it has crossed the wire.
    if (mestre_ >= 0) {
        char buf[4096];
        for (;;) {
            const ssize_t n = ::read(mestre_, buf, sizeof buf);
            if (n <= 0) break;
            for (ssize_t i = 0; i < n; ++i) {
                // With ritmo, three bytes read together at t arrive at t+p, t+2p and t+3p, where p
                // is ns_por_byte. Without ritmo they all arrive at t.
                std::int64_t chega = agora_ns;
                if (opcoes_.ritmo) chega = std::max(agora_ns, fim_ultima_entrada_ns_) + ns_por_byte;
                fim_ultima_entrada_ns_ = chega;
                entrada_.emplace_back(chega, buf[i]);
            }
        }
    }
    while (!entrada_.empty() && entrada_.front().first <= agora_ns) {
        // Bytes due together go in together, as a read on the controller would see them.
        std::string bloco;
        const std::int64_t quando = entrada_.front().first;
        // With ritmo each arrival time is its own block of one byte. Without it, every due byte
        // goes in one call.
        while (!entrada_.empty() && entrada_.front().first <= agora_ns &&
               (opcoes_.ritmo ? entrada_.front().first == quando : true)) {
            bloco += entrada_.front().second;
            entrada_.pop_front();
        }
        // recebe gets the block's arrival time, not the current time.
        c.recebe(bloco, quando / 1000);
    }
    // Replies to what was just received are queued before output is written, so one already due
    // goes out this same turn.
    agenda(c.retira_acoes());
    std::string lote;
    // True once all bytes are written. With no master they are dropped and the result is also
    // true.
    auto despeja = [&] {
        if (lote.empty() || mestre_ < 0) {
            lote.clear();
            return true;
        }
        const ssize_t n = ::write(mestre_, lote.data(), lote.size());
        if (n < 0) return false;
        lote.erase(0, static_cast<std::size_t>(n));
        return lote.empty();
    };
    while (!saida_.empty() && saida_.front().quando_ns <= agora_ns) {
        const Item it = saida_.front();
        if (it.tipo == Acao::Tipo::envia) {
            lote += it.byte;
            saida_.pop_front();
            continue;
        }
        // Bytes queued before a disconnect or reconnect are written first. If the pty cannot take
        // them, the action waits for a later turn.
        if (!despeja()) break;
        saida_.pop_front();
        std::string erro;
        if (it.tipo == Acao::Tipo::desconecta) {
            fecha_pty();
            entrada_.clear();
        } else if (mestre_ < 0 && !cria_pty(erro) && arquivo_registro_.is_open()) {
            arquivo_registro_ << "port not back: " << erro << '\n';
        }
    }
    if (!despeja()) {
        // The pty is full (nobody reads the slave): put the rest back in front.
        for (auto i = lote.rbegin(); i != lote.rend(); ++i)
            saida_.push_front({agora_ns, Acao::Tipo::envia, *i});
    }
    // The scans last: what is due on the wire never waits for the simulated chip.
    c.tempo(t);
    agenda(c.retira_acoes());
    escreve_registro();
}

// With no log file the lines are only counted, so none is written later.
void ServidorPty::escreve_registro() {
    const auto& r = controlador_->registro();
    if (!arquivo_registro_.is_open()) {
        linhas_escritas_ = r.size();
        return;
    }
    bool algo = false;
    for (; linhas_escritas_ < r.size(); ++linhas_escritas_) {
        arquivo_registro_ << r[linhas_escritas_] << '\n';
        algo = true;
    }
    if (algo) arquivo_registro_.flush();
}

bool ServidorPty::espera(const std::function<bool(ControladorVirtual&)>& pred,
                         std::chrono::milliseconds limite) {
    std::unique_lock<std::mutex> l(mutex_);
    // The predicate runs under mutex_, so it sees the controller between turns. The result is
    // false if limite passes first.
    return mudou_.wait_for(l, limite, [&] { return pred(*controlador_); });
}

} // namespace korvel::ferramentas
