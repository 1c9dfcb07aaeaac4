#pragma once
// The client's side of one conversation, without sockets: requests go out as frames in order, the
// server's replies answer them in the same order, hot-link values and the end of the link queue as
// deliveries. Anything the server should not send ends the conversation. A value is delivered only
// for an item whose hot link the server accepted and the program still holds: one that comes after
// an unadvise (it was on its way) or for an item never linked is dropped.

#include "ponte/quadro.h"

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace korvel::ponte {

class ConversaCliente {
public:
    using IdPedido = std::uint64_t;

    struct Resposta {
        bool ok = false;
        std::string texto; // the reply's text, or why it was refused or failed
    };
    // What reaches the program: a hot link's value (the item's text + CR LF) or the end of an
    // accepted conversation that the program did not end itself.
    struct Entrega {
        bool fim = false;
        std::string item;
        std::string texto;
    };

    // Queues a conecta, advise, poke or request. A request that cannot go out (the conversation is
    // not open, the frame breaks the rules) is answered at once with the reason.
    IdPedido pede(const Mensagem& m);
    // No reply is expected; false when it cannot go out. Values of the item stop at once.
    bool unadvise(const std::string& item);
    // The answer of a request, once it has come (taken: a second call gives nothing).
    std::optional<Resposta> resposta(IdPedido id);
    bool respondido(IdPedido id) const { return respostas_.count(id) != 0; }
    // The caller stopped waiting: the answer, when it comes, is discarded.
    void desiste(IdPedido id);

    // Bytes from the server, split anywhere.
    void recebe(std::string_view bytes);
    // The transport lost the server.
    void caiu(const std::string& motivo);
    // The clean end from this side: queues "fim" and ends quietly (no delivery).
    void encerra();

    // Bytes to write, taken.
    std::string retira_saida();
    bool tem_entregas() const { return !entregas_.empty(); }
    std::optional<Entrega> proxima_entrega();

    bool aceita() const { return aceita_; }
    bool terminada() const { return terminada_; }
    // Why the conversation ended.
    const std::string& motivo() const { return motivo_; }

private:
    struct Pendente {
        IdPedido id;
        Tipo pedido;
        std::string item;
        bool desistiu = false;
    };
    void responde(IdPedido id, bool ok, std::string texto);
    void termina(const std::string& motivo, bool entrega);

    Decodificador decodificador_;
    std::string saida_;
    std::deque<Pendente> pendentes_;
    std::map<IdPedido, Resposta> respostas_;
    std::deque<Entrega> entregas_;
    std::set<std::string> ligados_; // hot links held, by name key
    IdPedido proximo_ = 1;
    bool conectando_ = false;
    bool aceita_ = false;
    bool terminada_ = false;
    std::string motivo_;
};

} // namespace korvel::ponte
