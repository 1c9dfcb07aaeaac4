#pragma once
// The serial page download: the configuration block and the program area behind it, written
// through the boot loader 64 bytes a page. Each boot-loader answer's carriage return advances it
// one step; every step returns the writes to make, each byte on its own after its fixed pause.

#include "ide/compilado/arquivo_hex.h"

#include <string>
#include <vector>

namespace korvel::link {

// One write: `bytes` goes out `pausa_ms` after the write before it. Empty bytes: a pause alone.
struct Escrita {
    int pausa_ms = 0;
    std::string bytes;
    bool comando = false;   // the first byte of a command, which the boot loader answers with one CR
    int posicao_imagem = 0; // the image byte (from 1) this write carries; 0 for none
    bool operator==(const Escrita&) const = default;
};

struct EstadoDownload {
    bool gravando_serial = false;
    int pos_download = 1;    // image byte to send next (from 1)
    int passo_download = 1;  // next command of a page: 1 "A", 2 "c", 3 "C"
    int bytes_pagina = 0;    // "c"/"C" sent since the page was begun
    int endereco_pagina = 0; // word address of the current page
    bool operator==(const EstadoDownload&) const = default;
};

// When the connect-and-write takes the serial path: the first page is the block's start.
EstadoDownload reinicia_download(unsigned inicio_bloco);

// The start: "M" and the block's word address. Sets `gravando_serial`.
std::vector<Escrita> inicia_download(EstadoDownload& e);

// The next command of the current page ("A", "c" or "C").
std::vector<Escrita> Prog_CLP(EstadoDownload& e, const compilado::TImagemDownload& imagem);

// One step, for one carriage return while `gravando_serial` is set. A filled page is written before
// anything else, also when it holds the last byte; the last page is addressed before its "m", and
// an odd last byte is stored with a 0 high byte, so every length lands whole and in place.
std::vector<Escrita> passo_download(EstadoDownload& e, const compilado::TImagemDownload& imagem,
                                    int total_download);

} // namespace korvel::link
