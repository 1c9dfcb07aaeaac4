// The server's conversation against whatever two clients send. The first byte sets the queue caps
// and how the input is cut; each following piece goes to one of the clients, the program
// publishes between pieces and the transport takes part of each queue. Whatever arrives, the
// server only ever queues well-formed server frames, keeps every queue under its caps and its memory
// near its bytes waiting, and forgets everything once all is closed.

#include "ponte/conversa_servidor.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace korvel::ponte;

namespace {

bool do_servidor(Tipo t) {
    switch (t) {
    case Tipo::conexao_aceita:
    case Tipo::conexao_recusada:
    case Tipo::advise_aceito:
    case Tipo::advise_recusado:
    case Tipo::dados:
    case Tipo::poke_aceito:
    case Tipo::poke_recusado:
    case Tipo::resposta:
    case Tipo::request_recusado:
    case Tipo::fim:
        return true;
    default:
        return false;
    }
}

// Takes up to `maximo` bytes queued for the connection, as the transport does.
void toma(ConversaServidor& s, IdConexao id, std::size_t maximo, std::string& enviado) {
    while (maximo > 0) {
        const std::string_view parte = s.saida(id).substr(0, maximo);
        if (parte.empty()) return;
        enviado.append(parte);
        s.consumiu(id, parte.size());
        maximo -= parte.size();
    }
}

// What the transport would write: whole, valid server frames (the taken part may end mid-frame,
// so the check runs over everything a connection has ever been given).
void confere(const std::string& enviado) {
    Decodificador d;
    d.alimenta(enviado);
    while (auto m = d.proxima())
        if (!do_servidor(m->tipo)) std::abort();
    if (d.erro() != ErroQuadro::nenhum) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t modo = data[0];
    LimitesServidor l;
    l.fila_maxima = (modo & 1) ? 300 : 4096;
    l.filas_total_maximo = (modo & 2) ? 500 : 8192;
    l.conexoes_maximas = 3;
    const std::size_t passo = 1 + (modo >> 2) % 29;

    ConversaServidor s("Korvel1", "Editor LADDER >>> KORVEL1", l);
    s.cria_item("enviadde");
    s.cria_item("I1", "0");
    // As the simulation's handler may: publish again from inside a poke.
    s.cria_item("M1", "0", [&s](const std::string&, const std::string& texto) {
        s.define_texto("enviadde", texto.substr(0, 64));
    });

    const IdConexao ids[2] = {*s.abre().id, *s.abre().id};
    std::string enviado[2];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    for (std::size_t i = 0, k = 0; i < bytes.size(); i += passo, ++k) {
        const std::size_t c = k % 2;
        s.recebe(ids[c], bytes.substr(i, passo));
        s.define_texto("enviadde", std::to_string(k));
        for (std::size_t j = 0; j < 2; ++j) {
            // One client reads everything, the other only a little.
            toma(s, ids[j], j == 0 ? std::string::npos : 7, enviado[j]);
            if (s.saida(ids[j]).size() > l.fila_maxima) std::abort();
        }
        if (s.total_filas() > l.filas_total_maximo) std::abort();
        if (s.memoria_filas() > s.total_filas() + 2 * bloco_fila * s.conexoes()) std::abort();
        if (s.conexoes() > l.conexoes_maximas) std::abort();
    }
    s.encerra();
    for (std::size_t j = 0; j < 2; ++j) {
        toma(s, ids[j], std::string::npos, enviado[j]);
        confere(enviado[j]);
        s.perdeu(ids[j]);
    }
    s.eventos();
    if (s.conexoes() != 0 || s.total_filas() != 0 || s.memoria_filas() != 0) std::abort();
    return 0;
}
