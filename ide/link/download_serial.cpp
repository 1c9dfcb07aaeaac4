/*
 * Builds the timed single-byte writes of the serial page download. Writes flagged as commands are
 * the ones whose CR drives the next step. Data writes carry their image position for the progress
 * bar. passo_download() is called once per CR and chooses between closing a filled page, closing
 * the last page, or sending the next data command through Prog_CLP().
 */
#include "ide/link/download_serial.h"

namespace korvel::link {

namespace {

std::string byte(int v) {
    return std::string(1, static_cast<char>(v & 0xFF));
}

void endereco(std::vector<Escrita>& w, int pausa_comando, int palavra) {
    w.push_back({pausa_comando, "A", true});
    // The word address goes out high byte first, then low byte, 1 ms apart.
    w.push_back({1, byte(palavra >> 8)});
    w.push_back({1, byte(palavra)});
}

} // namespace

EstadoDownload reinicia_download(unsigned inicio_bloco) {
    EstadoDownload e;
    // Pages are addressed in words, so a block at byte 0x800 starts at word 0x400.
    e.endereco_pagina = static_cast<int>(inicio_bloco / 2);
    return e;
}

std::vector<Escrita> inicia_download(EstadoDownload& e) {
    e.gravando_serial = true;
    return {{0, "M", true}, {40, byte(e.endereco_pagina >> 8)}, {20, byte(e.endereco_pagina)}};
}

std::vector<Escrita> Prog_CLP(EstadoDownload& e, const compilado::TImagemDownload& imagem) {
    std::vector<Escrita> w;
    switch (e.passo_download) {
    case 1:
        endereco(w, 2, e.endereco_pagina);
        e.passo_download = 2;
        break;
    case 2:
    case 3: {
        const bool baixo = e.passo_download == 2;
        // Low ("c") and high ("C") bytes alternate. A position outside the image is sent as 0.
        w.push_back({baixo ? 2 : 1, baixo ? "c" : "C", true});
        w.push_back({1, byte(compilado::TImagemDownload::contem(e.pos_download) ? imagem[e.pos_download] : 0),
                     false, e.pos_download});
        ++e.pos_download;
        ++e.bytes_pagina;
        e.passo_download = baixo ? 3 : 2;
        break;
    }
    }
    return w;
}

std::vector<Escrita> passo_download(EstadoDownload& e, const compilado::TImagemDownload& imagem,
                                    int total_download) {
    std::vector<Escrita> w;
    if (!e.gravando_serial) return w;
    if (e.bytes_pagina > 64) {
        // 65 data commands went out: the page's 64 bytes and the next page's first low byte,
        // which is sent again once the next page is addressed.
        e.bytes_pagina = 0;
        endereco(w, 1, e.endereco_pagina);
        // The filled page is addressed before the step, then the address moves on by 32 words,
        // which is 64 bytes.
        e.endereco_pagina += 32;
        w.push_back({1, "m", true});
        w.push_back({2, ""});
        e.passo_download = 1;
        --e.pos_download;
        return w;
    }
    // Every byte has been sent. An odd count, for example 5, gets one "C" with 0 so the last word
    // is complete.
    if (e.pos_download > total_download) {
        if (e.bytes_pagina % 2 != 0) {
            w.push_back({1, "C", true});
            w.push_back({1, byte(0)});
        }
        endereco(w, 1, e.endereco_pagina);
        w.push_back({1, "m", true});
        w.push_back({1, ""});
        // From here on, every call returns no writes.
        e.gravando_serial = false;
        return w;
    }
    return Prog_CLP(e, imagem);
}

} // namespace korvel::link
