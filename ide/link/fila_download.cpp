/*
 * Releases a step's writes one at a time: prazo() times the front from base_ and holds a command
 * back at the limit, retira() counts it out and restarts the pause from now, and resposta() frees
 * one slot.
 */
#include "ide/link/fila_download.h"

#include <algorithm>

namespace korvel::link {

void FilaDownload::reinicia(int sem_resposta) {
    fila_.clear();
    sem_resposta_ = sem_resposta;
    posicao_imagem_ = 0;
}

void FilaDownload::acrescenta(const std::vector<Escrita>& escritas, std::int64_t agora) {
    // An empty queue restarts the pause count from now, but max never moves base_ back before the
    // last write.
    if (fila_.empty()) base_ = std::max(base_, agora);
    fila_.insert(fila_.end(), escritas.begin(), escritas.end());
}

bool FilaDownload::resposta() {
    if (sem_resposta_ == 0) return false;
    --sem_resposta_;
    return true;
}

std::optional<std::int64_t> FilaDownload::prazo() const {
    if (fila_.empty()) return std::nullopt;
    if (fila_.front().comando && sem_resposta_ >= comandos_sem_resposta_max) return std::nullopt;
    return base_ + fila_.front().pausa_ms;
}

std::optional<std::string> FilaDownload::retira(std::int64_t agora) {
    const auto p = prazo();
    if (!p || agora < *p) return std::nullopt;
    if (fila_.front().comando) ++sem_resposta_;
    posicao_imagem_ = std::max(posicao_imagem_, fila_.front().posicao_imagem);
    std::string bytes = std::move(fila_.front().bytes);
    fila_.pop_front();
    base_ = agora;
    return bytes;
}

} // namespace korvel::link
