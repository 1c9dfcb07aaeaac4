#pragma once
// The controller's flash as its boot loader writes it: "A" sets the word address, "c" latches a
// low byte, "C" stores the word at the current address and moves on one word, "m" programs every
// word stored since the previous "m" where it was stored (no page erase). A real chip programs the
// page its address register points at when "m" comes, so whatever a real boot loader would get
// wrong is logged as a hazard instead of silently done differently.

#include "tools/controlador_virtual/partes_avr.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korvel::ferramentas {

enum class TipoPerigo {
    m_fora_da_pagina, // "m" while the address lies outside the page of the words it programs
    c_sem_C,          // a latched low byte that was never stored
    C_sem_c,          // "C" with no low byte latched
    fora_da_flash,    // a word stored beyond the end of the flash
    nao_gravado,      // words stored but never programmed by an "m"
};

struct Perigo {
    TipoPerigo tipo;
    unsigned endereco; // word address the hazard concerns
    std::string descricao;
};

class FlashVirtual {
public:
    explicit FlashVirtual(const ParteAvr& parte);

    const ParteAvr& parte() const { return *parte_; }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::vector<std::uint8_t>& bytes() { return bytes_; }
    unsigned endereco() const { return endereco_; } // current word address

    void define_endereco(unsigned palavra);
    void byte_baixo(std::uint8_t b);
    void byte_alto(std::uint8_t b);
    void grava_pagina();
    // avrdude's "R": the word at the current address, high byte first; moves on one word.
    std::uint16_t le_palavra();
    void apaga(); // chip erase: every byte 0xFF
    // The boot loader leaves (or power goes): a low byte still latched is lost.
    void encerra();

    const std::vector<Perigo>& perigos() const { return perigos_; }
    std::vector<Perigo>& perigos() { return perigos_; }

private:
    struct Palavra {
        unsigned endereco;
        std::uint16_t valor;
    };
    void perigo(TipoPerigo t, unsigned endereco, std::string descricao);
    void perde_latch(const char* motivo);

    const ParteAvr* parte_;
    std::vector<std::uint8_t> bytes_;
    unsigned endereco_ = 0;
    bool latch_ = false;
    std::uint8_t baixo_ = 0;
    unsigned endereco_latch_ = 0;
    std::vector<Palavra> pendentes_;
    std::vector<Perigo> perigos_;
};

const char* nome_perigo(TipoPerigo t);

} // namespace korvel::ferramentas
