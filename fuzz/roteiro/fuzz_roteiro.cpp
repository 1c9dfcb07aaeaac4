// The simulators' test-hook script and the escaping of the state lines, on any bytes. A script is
// either refused whole, naming a line it has, or read as events of known kinds whose times never go
// back; the events written out again read back the same. An escaped caption is one line of
// printable bytes that unescapes to the caption.

#include "simulators/ddeclient/roteiro.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace korvel::simuladores;

namespace {

bool mesmo(const EventoRoteiro& a, const EventoRoteiro& b) {
    return a.tempo_ms == b.tempo_ms && a.controle == b.controle && a.evento == b.evento;
}

std::string desescapa(std::string_view s) {
    std::string r;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') {
            r += s[i];
            continue;
        }
        if (++i >= s.size()) std::abort();
        switch (s[i]) {
        case 'r':
            r += '\r';
            break;
        case 'n':
            r += '\n';
            break;
        case 't':
            r += '\t';
            break;
        case '\\':
            r += '\\';
            break;
        case 'x': {
            if (i + 2 >= s.size()) std::abort();
            r += static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16));
            i += 2;
            break;
        }
        default:
            std::abort();
        }
    }
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view texto(reinterpret_cast<const char*>(data), size);
    const Roteiro r = le_roteiro(texto);
    const std::size_t linhas = static_cast<std::size_t>(std::count(texto.begin(), texto.end(), '\n')) + 1;

    if (!r.erro.empty()) {
        if (!r.eventos.empty() || r.erro.rfind("linha ", 0) != 0) std::abort();
        const std::size_t n = std::stoul(r.erro.substr(6));
        if (n < 1 || n > linhas) std::abort();
    } else {
        if (r.eventos.size() > linhas) std::abort();
        std::string escrito;
        int anterior = 0;
        for (const EventoRoteiro& e : r.eventos) {
            if (e.tempo_ms < anterior || e.controle.empty() || e.evento.empty()) std::abort();
            for (const std::string* s : {&e.controle, &e.evento})
                if (s->find_first_of(" \t\r\n\v\f") != std::string::npos) std::abort();
            anterior = e.tempo_ms;
            escrito += std::to_string(e.tempo_ms) + " " + e.controle + " " + e.evento + "\n";
        }
        const Roteiro de_novo = le_roteiro(escrito);
        if (!de_novo.erro.empty() || de_novo.eventos.size() != r.eventos.size() ||
            !std::equal(r.eventos.begin(), r.eventos.end(), de_novo.eventos.begin(), mesmo))
            std::abort();
    }

    const std::string linha = escapa_linha(texto);
    for (const char c : linha)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) std::abort();
    if (desescapa(linha) != texto) std::abort();
    return 0;
}
