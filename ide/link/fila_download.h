#pragma once
// The download's writes on their way to the port: each byte after its pause, and a command only
// while fewer than two commands wait for their answers. The page step sends two commands on one
// answer, so without the limit every page would put one more command in flight. A command kept
// back goes out when an answer makes room, never earlier than its pause; the bytes and their order
// stay those of the steps.

#include "ide/link/download_serial.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace korvel::link {

inline constexpr int comandos_sem_resposta_max = 2;

class FilaDownload {
public:
    // Starts again, empty, with `sem_resposta` commands already out (the start command).
    void reinicia(int sem_resposta);
    // A step's writes, behind those still waiting. The first one's pause counts from `agora` when
    // nothing was waiting.
    void acrescenta(const std::vector<Escrita>& escritas, std::int64_t agora);
    // One answer came. False when no command was waiting for it.
    bool resposta();
    // The next write, taken out, if it is due at `agora`. Empty bytes are a pause alone.
    std::optional<std::string> retira(std::int64_t agora);
    // When the next write is due; none when nothing waits or the next command waits for room.
    std::optional<std::int64_t> prazo() const;

    int sem_resposta() const { return sem_resposta_; }
    bool vazia() const { return fila_.empty(); }
    // The furthest image byte (from 1) taken out so far; 0 before any.
    int posicao_imagem() const { return posicao_imagem_; }

private:
    std::deque<Escrita> fila_;
    int posicao_imagem_ = 0;
    std::int64_t base_ = 0; // the last write, or when the queue last filled: pauses count from here
    int sem_resposta_ = 0;
};

} // namespace korvel::link
