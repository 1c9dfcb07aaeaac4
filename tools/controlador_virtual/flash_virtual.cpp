/*
 * Models the boot loader's view of flash. An address register is set by "A" and moved on one word
 * by "C" and "R". A one-word latch is filled by "c", and stored words wait in a list until "m"
 * writes them into the byte image. Anything a real chip would do differently is added to the
 * hazard list, not corrected, and encerra reports whatever latch or pending words remain.
 */
#include "tools/controlador_virtual/flash_virtual.h"

#include <cstdio>

namespace korvel::ferramentas {

namespace {

// Masking keeps hazard addresses to four hex digits, e.g. 0x12345 shows as 2345.
std::string hex4(unsigned v) {
    char b[8];
    std::snprintf(b, sizeof b, "%04X", v & 0xFFFFu);
    return b;
}

} // namespace

const char* nome_perigo(TipoPerigo t) {
    switch (t) {
    case TipoPerigo::m_fora_da_pagina:
        return "m_fora_da_pagina";
    case TipoPerigo::c_sem_C:
        return "c_sem_C";
    case TipoPerigo::C_sem_c:
        return "C_sem_c";
    case TipoPerigo::fora_da_flash:
        return "fora_da_flash";
    case TipoPerigo::nao_gravado:
        return "nao_gravado";
    }
    return "?";
}

// The image starts as parte.flash bytes of 0xFF, erased flash, so a word never written reads
// 0xFFFF.
FlashVirtual::FlashVirtual(const ParteAvr& parte) : parte_(&parte), bytes_(parte.flash, 0xFF) {}

void FlashVirtual::perigo(TipoPerigo t, unsigned endereco, std::string descricao) {
    perigos_.push_back({t, endereco, std::move(descricao)});
}

void FlashVirtual::perde_latch(const char* motivo) {
    // With nothing latched nothing is lost, so there is no hazard.
    if (!latch_) return;
    latch_ = false;
    perigo(TipoPerigo::c_sem_C, endereco_latch_,
           "low byte latched at word " + hex4(endereco_latch_) + " never stored (" + motivo + ")");
}

void FlashVirtual::define_endereco(unsigned palavra) {
    endereco_ = palavra & 0xFFFFu;
}

void FlashVirtual::byte_baixo(std::uint8_t b) {
    // The same word latched again (a page's first byte sent twice) just replaces the latch.
    if (latch_ && endereco_latch_ != endereco_) perde_latch("another c followed");
    latch_ = true;
    baixo_ = b;
    endereco_latch_ = endereco_;
}

void FlashVirtual::byte_alto(std::uint8_t b) {
    if (!latch_)
        perigo(TipoPerigo::C_sem_c, endereco_, "C at word " + hex4(endereco_) + " with no c latched");
    // With no latch the low byte is 0xFF, as erased flash: "C" 0x12 alone stores 0x12FF.
    const std::uint16_t valor = static_cast<std::uint16_t>((b << 8) | (latch_ ? baixo_ : 0xFF));
    latch_ = false;
    // The word's high byte sits at 2*endereco+1, so an 8 KiB part holds words 0..4095 and word
    // 4096 is only reported. The address moves on either way.
    if (2u * endereco_ + 1 >= bytes_.size())
        perigo(TipoPerigo::fora_da_flash, endereco_, "C at word " + hex4(endereco_) + " beyond the flash");
    else
        pendentes_.push_back({endereco_, valor});
    endereco_ = (endereco_ + 1) & 0xFFFFu;
}

void FlashVirtual::grava_pagina() {
    // The page is the one holding the current address, not the pages of the words themselves. With
    // 128-byte pages, word 130 is on page 2. Words of other pages are still written where they
    // were stored, with at most one hazard per "m".
    const unsigned palavras_pagina = parte_->pagina / 2;
    const unsigned pagina = endereco_ / palavras_pagina;
    bool avisado = false;
    for (const Palavra& p : pendentes_) {
        if (!avisado && p.endereco / palavras_pagina != pagina) {
            perigo(TipoPerigo::m_fora_da_pagina, endereco_,
                   "m at word " + hex4(endereco_) + " programs word " + hex4(p.endereco) +
                       " of another page");
            avisado = true;
        }
        // The low byte goes at the even offset and the high byte after it.
        bytes_[2 * p.endereco] = static_cast<std::uint8_t>(p.valor & 0xFF);
        bytes_[2 * p.endereco + 1] = static_cast<std::uint8_t>(p.valor >> 8);
    }
    pendentes_.clear();
}

std::uint16_t FlashVirtual::le_palavra() {
    std::uint16_t v = 0xFFFF;
    // Past the end reads as 0xFFFF, and the address still moves on.
    if (2u * endereco_ + 1 < bytes_.size())
        v = static_cast<std::uint16_t>(bytes_[2 * endereco_] | (bytes_[2 * endereco_ + 1] << 8));
    endereco_ = (endereco_ + 1) & 0xFFFFu;
    return v;
}

void FlashVirtual::apaga() {
    // Pending words are dropped too, so none reaches the image after an erase. The latch and the
    // address are kept.
    bytes_.assign(bytes_.size(), 0xFF);
    pendentes_.clear();
}

void FlashVirtual::encerra() {
    // The latch is reported first. Pending words get one hazard, at the first one's address.
    perde_latch("the boot loader left");
    if (!pendentes_.empty()) {
        perigo(TipoPerigo::nao_gravado, pendentes_.front().endereco,
               "words from " + hex4(pendentes_.front().endereco) + " stored but never programmed");
        pendentes_.clear();
    }
}

} // namespace korvel::ferramentas
