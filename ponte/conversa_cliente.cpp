/*
 * Runs the client side of a conversation as a state machine: the caller feeds it bytes and drains
 * its output. pede encodes a request into saida_ and queues it in pendentes_. recebe decodes
 * server frames and matches each reply to the front of that queue, storing the answer in
 * respostas_ for resposta to take. Hot-link values enter entregas_ only for items in ligados_.
 * termina is the one way to the ended state: it answers every waiting request with the reason.
 */
#include "ponte/conversa_cliente.h"

namespace korvel::ponte {

namespace {

// The reply kinds that may answer each request; `ok` tells the accepting one.
bool responde_a(Tipo pedido, Tipo resposta, bool& ok) {
    // ok tells whether the reply is the accepting kind. The return tells whether the reply belongs
    // to this request at all.
    const auto par = [&](Tipo sim, Tipo nao) {
        ok = resposta == sim;
        return resposta == sim || resposta == nao;
    };
    switch (pedido) {
    case Tipo::conecta:
        return par(Tipo::conexao_aceita, Tipo::conexao_recusada);
    case Tipo::advise:
        return par(Tipo::advise_aceito, Tipo::advise_recusado);
    case Tipo::poke:
        return par(Tipo::poke_aceito, Tipo::poke_recusado);
    case Tipo::request:
        return par(Tipo::resposta, Tipo::request_recusado);
    default:
        return false;
    }
}

} // namespace

ConversaCliente::IdPedido ConversaCliente::pede(const Mensagem& m) {
    const IdPedido id = proximo_++;
    // A conecta is allowed only while none is pending and the conversation is not yet accepted.
    // Every other request needs an accepted conversation.
    const bool pode = m.tipo == Tipo::conecta ? !conectando_ && !aceita_ : aceita_;
    // A refused request still gets an id and an answer at once, so callers poll the same way in
    // every case.
    if (terminada_ || !pode) {
        responde(id, false,
                 terminada_ && !motivo_.empty() ? motivo_ : std::string("a conversa não está aberta"));
        return id;
    }
    if (m.tipo != Tipo::conecta && m.tipo != Tipo::advise && m.tipo != Tipo::poke &&
        m.tipo != Tipo::request) {
        responde(id, false, std::string("pedido sem resposta: ") + nome_tipo(m.tipo));
        return id;
    }
    if (!codifica_em(saida_, m)) {
        responde(id, false, "pedido inválido para o item \"" + m.item + "\"");
        return id;
    }
    if (m.tipo == Tipo::conecta) conectando_ = true;
    pendentes_.push_back(Pendente{id, m.tipo, m.item});
    return id;
}

bool ConversaCliente::unadvise(const std::string& item) {
    if (!aceita_ || terminada_ || !codifica_em(saida_, Mensagem{Tipo::unadvise, item, {}})) return false;
    // The link is dropped locally at once, so a value already on its way is discarded in recebe.
    ligados_.erase(chave_nome(item));
    return true;
}

std::optional<ConversaCliente::Resposta> ConversaCliente::resposta(IdPedido id) {
    auto it = respostas_.find(id);
    if (it == respostas_.end()) return std::nullopt;
    Resposta r = std::move(it->second);
    respostas_.erase(it);
    return r;
}

void ConversaCliente::desiste(IdPedido id) {
    respostas_.erase(id);
    // It stays first in line so the replies keep their order.
    for (auto& p : pendentes_)
        if (p.id == id) p.desistiu = true;
}

void ConversaCliente::recebe(std::string_view bytes) {
    if (terminada_) return;
    decodificador_.alimenta(bytes);
    while (!terminada_) {
        auto m = decodificador_.proxima();
        if (!m) break;
        switch (m->tipo) {
        case Tipo::dados:
            // Data frames answer no request and never touch pendentes_.
            if (ligados_.count(chave_nome(m->item)))
                entregas_.push_back(Entrega{false, std::move(m->item), std::move(m->texto)});
            continue;
        case Tipo::fim:
            termina("o servidor encerrou a conversa", true);
            continue;
        default:
            break;
        }
        bool ok = false;
        // Replies come in request order. A reply that does not fit the oldest pending request ends
        // the conversation.
        if (pendentes_.empty() || !responde_a(pendentes_.front().pedido, m->tipo, ok)) {
            termina(std::string("resposta inesperada do servidor: ") + nome_tipo(m->tipo), true);
            continue;
        }
        const Pendente p = pendentes_.front();
        pendentes_.pop_front();
        if (p.pedido == Tipo::conecta) {
            conectando_ = false;
            // A refused conecta leaves aceita_ false and conectando_ cleared, so pede accepts
            // another conecta.
            aceita_ = ok;
        }
        // A hot link the program gave up waiting for is not one it holds.
        if (p.pedido == Tipo::advise && ok && !p.desistiu) ligados_.insert(chave_nome(p.item));
        if (!p.desistiu) responde(p.id, ok, std::move(m->texto));
    }
    // A framing error is acted on only after every whole frame before it has been handled.
    if (!terminada_ && decodificador_.erro() != ErroQuadro::nenhum)
        termina(std::string("o servidor enviou um ") + descricao(decodificador_.erro()), true);
}

void ConversaCliente::caiu(const std::string& motivo) {
    termina(motivo, true);
}

void ConversaCliente::encerra() {
    if (terminada_) return;
    // termina leaves saida_ alone, so retira_saida still hands out this fim frame.
    codifica_em(saida_, Mensagem{Tipo::fim, {}, {}});
    termina("a conversa foi encerrada", false);
    // Values already queued are dropped, so nothing reaches the program after its own end.
    entregas_.clear();
}

std::string ConversaCliente::retira_saida() {
    std::string s;
    s.swap(saida_);
    return s;
}

std::optional<ConversaCliente::Entrega> ConversaCliente::proxima_entrega() {
    if (entregas_.empty()) return std::nullopt;
    Entrega e = std::move(entregas_.front());
    entregas_.pop_front();
    return e;
}

void ConversaCliente::responde(IdPedido id, bool ok, std::string texto) {
    respostas_[id] = Resposta{ok, std::move(texto)};
}

void ConversaCliente::termina(const std::string& motivo, bool entrega) {
    if (terminada_) return;
    terminada_ = true;
    const bool estava_aberta = aceita_;
    aceita_ = false;
    conectando_ = false;
    motivo_ = motivo;
    for (const auto& p : pendentes_)
        if (!p.desistiu) responde(p.id, false, motivo);
    pendentes_.clear();
    // An end delivery happens only for an accepted conversation. A connect that fails reports
    // through its pending answer instead.
    if (entrega && estava_aberta) entregas_.push_back(Entrega{true, {}, motivo});
}

} // namespace korvel::ponte
