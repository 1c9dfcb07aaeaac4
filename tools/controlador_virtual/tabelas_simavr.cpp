#include "tools/controlador_virtual/tabelas_simavr.h"

#include "ide/modelos/limites.h"
#include "tools/simavr/controlador_avr.h"

#include <stdexcept>

namespace korvel::ferramentas {

namespace {

constexpr Micros periodo_varredura = 50'000;
// One scan per round of the server's loop: a command that arrives meanwhile waits at most one scan.
// A chip slower than the clock falls behind and skips rather than piling scans up.
constexpr int max_varreduras_por_vez = 1;

} // namespace

TabelasSimavr::TabelasSimavr(std::filesystem::path elf, std::string mcu)
    : elf_(std::move(elf)), mcu_(std::move(mcu)) {}

TabelasSimavr::~TabelasSimavr() = default;

void TabelasSimavr::reinicia(const std::vector<std::uint8_t>& flash, Micros agora) {
    avr_.reset();
    erro_.clear();
    avr_ = ControladorAvr::abre_flash(elf_, mcu_, flash, erro_);
    ultima_ = agora;
}

void TabelasSimavr::para() {
    avr_.reset();
}

void TabelasSimavr::varre() {
    for (const auto& [n, v] : entradas_)
        if (dentro('I', n)) avr_->escreve_byte("I", n, v ? 1 : 0);
    std::string e;
    // One 50 ms step: a lock-step image scans once; a default image scans for 50 ms of its own time.
    if (!(avr_->sincrona() ? avr_->varredura(e) : avr_->corre_ate_ms(avr_->ms() + 50, e))) {
        erro_ = e;
        avr_.reset();
        return;
    }
    ++varreduras_;
}

void TabelasSimavr::avanca(Micros agora) {
    if (!avr_) return;
    int n = 0;
    while (avr_ && agora - ultima_ >= periodo_varredura && n < max_varreduras_por_vez) {
        varre();
        ultima_ += periodo_varredura;
        ++n;
    }
    if (agora - ultima_ >= periodo_varredura) ultima_ = agora; // behind: skip rather than lag
    // A query straight after a start still sees one whole scan.
    if (avr_ && varreduras_ == 0) varre();
}

bool TabelasSimavr::dentro(char familia, int n) const {
    const modelos::Chip* c = modelos::chip(mcu_);
    if (!c || n < 1) return false;
    const auto& l = c->limites;
    switch (familia) {
    case 'I':
        return n <= l.I;
    case 'Q':
        return n <= l.Q;
    case 'R':
        return n <= l.R;
    case 'T':
        return n <= l.T;
    case 'C':
        return n <= l.C;
    case 'M':
        return n <= l.M;
    default:
        return false;
    }
}

int TabelasSimavr::bit(char familia, int n) {
    if (!avr_ || !dentro(familia, n)) return 0;
    return avr_->byte(std::string(1, familia), n) ? 1 : 0;
}

long TabelasSimavr::valor(char familia, int n) {
    if (!avr_ || !dentro(familia, n)) return 0;
    const char* tabela = familia == 'T' ? "AT" : familia == 'C' ? "CA" : "M";
    return avr_->inteiro(tabela, n);
}

void TabelasSimavr::entrada(int n, bool ligada) {
    entradas_[n] = ligada;
}

} // namespace korvel::ferramentas
