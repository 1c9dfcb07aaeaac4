/*
 * Runs the server side of every conversation on one service and topic, without sockets.
 * Connections live in conexoes_ until closed; fecha moves one into fechando_ so its queued bytes
 * can still be written, while derruba and perdeu drop it outright. Incoming bytes pass through
 * recebe into trata, which answers by queueing frames through envia and enfileira. Each output
 * queue is a list of blocks; blocos_ and total_filas_ count blocks and bytes over all queues, and
 * enfileira enforces both a per-connection and a total byte cap. Lifecycle events pile up in
 * eventos_ until eventos takes them.
 */
#include "ponte/conversa_servidor.h"

#include "ponte/local.h"

#include <algorithm>

namespace korvel::ponte {

// A linear search is enough because trata adds each key to advises at most once.
bool ConversaServidor::Conexao::assina(const std::string& chave) const {
    return std::find(advises.begin(), advises.end(), chave) != advises.end();
}

// Returns how many new blocks the frame took. A 10-byte frame arriving when the last block has 4
// bytes free fills that block and opens one new block, returning 1.
std::size_t ConversaServidor::Conexao::acrescenta(std::string_view quadro) {
    const std::size_t blocos = fila.size();
    esperando += quadro.size();
    // Each block is reserved whole and filled to the brim, a frame running on into the next: only
    // the first and the last block hold bytes that do not wait.
    while (!quadro.empty()) {
        if (fila.empty() || fila.back().size() >= bloco_fila) {
            fila.emplace_back();
            fila.back().reserve(bloco_fila);
        }
        const std::size_t parte = std::min(quadro.size(), bloco_fila - fila.back().size());
        fila.back().append(quadro.substr(0, parte));
        quadro.remove_prefix(parte);
    }
    return fila.size() - blocos;
}

// Moves inicio through the front block and frees each block once it is fully read. n is capped at
// esperando, so it cannot run past the data. Returns the number of blocks freed, which the caller
// subtracts from blocos_.
std::size_t ConversaServidor::Conexao::consome(std::size_t n) {
    const std::size_t blocos = fila.size();
    n = std::min(n, esperando);
    esperando -= n;
    while (n > 0) {
        const std::size_t parte = std::min(n, fila.front().size() - inicio);
        inicio += parte;
        n -= parte;
        // Stops inside a block that still has unread bytes.
        if (inicio < fila.front().size()) break;
        inicio = 0;
        // A client that keeps up reuses its one block rather than take a new one every frame.
        if (fila.size() == 1)
            fila.front().clear();
        else
            fila.pop_front();
    }
    return blocos - fila.size();
}

// Gives only the front block's unread part; the transport reports what it wrote through consumiu,
// then asks again.
std::string_view ConversaServidor::Conexao::proxima() const {
    if (fila.empty()) return {};
    return std::string_view(fila.front()).substr(inicio);
}

ConversaServidor::ConversaServidor(std::string servico, std::string topico, LimitesServidor limites)
    : servico_(std::move(servico)), topico_(std::move(topico)), limites_(limites) {}

bool ConversaServidor::cria_item(const std::string& nome, std::string texto, TratadorPoke tratador) {
    if (!nome_item_valido(nome)) return false;
    // Names are keyed by chave_nome, so a second name with the same key is refused.
    auto [it, novo] = itens_.try_emplace(chave_nome(nome));
    if (!novo) return false;
    it->second = Item{nome, std::move(texto), std::move(tratador)};
    return true;
}

bool ConversaServidor::define_tratador(const std::string& nome, TratadorPoke tratador) {
    Item* i = acha(nome);
    if (!i) return false;
    i->tratador = std::move(tratador);
    return true;
}

bool ConversaServidor::define_texto(const std::string& nome, const std::string& texto) {
    Item* i = acha(nome);
    if (!i) return false;
    std::string quadro;
    // The frame is encoded before the text is stored, so a text too long to send leaves the item
    // unchanged and returns false.
    if (!codifica_em(quadro, Mensagem{Tipo::dados, i->nome, texto_para_cliente(texto)},
                     limites_.quadro_maximo))
        return false;
    i->texto = texto;
    const std::string chave = chave_nome(nome);
    // Ids first: a client that overflows is removed on the way.
    std::vector<IdConexao> alvos;
    for (const auto& [id, c] : conexoes_)
        if (c.aceita && c.assina(chave)) alvos.push_back(id);
    for (IdConexao id : alvos)
        enfileira(id, quadro);
    return true;
}

std::optional<std::string> ConversaServidor::texto(const std::string& nome) const {
    const Item* i = acha(nome);
    if (!i) return std::nullopt;
    return i->texto;
}

bool ConversaServidor::existe(const std::string& nome) const {
    return acha(nome) != nullptr;
}

ConversaServidor::Abertura ConversaServidor::abre() {
    // At the limit no connection is entered; the caller gets only a ready refusal frame in recusa.
    if (conexoes() >= limites_.conexoes_maximas) {
        Abertura a;
        codifica_em(a.recusa, Mensagem{Tipo::conexao_recusada,
                                       {},
                                       "conexões demais (o limite é " +
                                           std::to_string(limites_.conexoes_maximas) + ")"});
        return a;
    }
    const IdConexao id = proxima_++;
    // A new connection starts unaccepted, and trata allows only a conecta until it is accepted.
    conexoes_.try_emplace(id, limites_.quadro_maximo);
    return Abertura{id, {}};
}

void ConversaServidor::recebe(IdConexao id, std::string_view bytes) {
    Conexao* c = acha_conexao(id);
    if (!c) return;
    c->decodificador.alimenta(bytes);
    // A nested call, such as one from a poke handler, only feeds the decoder; the outer loop reads
    // the new frames.
    if (c->lendo) return;
    c->lendo = true;
    // A poke handler may remove this connection or feed it more bytes: look it up after each one.
    while ((c = acha_conexao(id)) != nullptr) {
        auto m = c->decodificador.proxima();
        if (!m) {
            c->lendo = false;
            // A decoder error is acted on after every whole frame before it has been handled.
            if (c->decodificador.erro() != ErroQuadro::nenhum)
                derruba(id, descricao(c->decodificador.erro()));
            return;
        }
        trata(id, std::move(*m));
    }
}

void ConversaServidor::perdeu(IdConexao id, const std::string& motivo) {
    // A closing connection is already out of conexoes_ and its events are already out, so losing
    // it only releases its counts.
    if (auto f = fechando_.find(id); f != fechando_.end()) {
        descarta(f->second);
        fechando_.erase(f);
        return;
    }
    Conexao* c = acha_conexao(id);
    if (!c) return;
    const bool avisa = c->aceita;
    descarta(*c);
    conexoes_.erase(id);
    if (avisa) eventos_.push_back({EventoServidor::Tipo::saiu, id, motivo});
}

void ConversaServidor::expirou(IdConexao id) {
    const Conexao* c = acha_conexao(id);
    // Only a connection still waiting for its conecta is dropped; an accepted one is left alone.
    if (c && !c->aceita) derruba(id, "conexão sem pedido de conversa");
}

void ConversaServidor::encerra() {
    // Ids are copied first because fecha moves entries out of conexoes_ during the loop.
    std::vector<IdConexao> ids;
    for (const auto& [id, c] : conexoes_)
        ids.push_back(id);
    for (IdConexao id : ids) {
        const Conexao* c = acha_conexao(id);
        if (!c) continue;
        // Only accepted clients get a fim. Every connection goes to fechando_, so queued bytes can
        // still be written.
        if (c->aceita) envia(id, Mensagem{Tipo::fim, {}, {}});
        fecha(id, "servidor encerrado");
    }
}

std::string_view ConversaServidor::saida(IdConexao id) const {
    auto it = conexoes_.find(id);
    if (it != conexoes_.end()) return it->second.proxima();
    // A connection being closed keeps its queue until the transport has written it.
    auto f = fechando_.find(id);
    if (f != fechando_.end()) return f->second.proxima();
    return {};
}

void ConversaServidor::consumiu(IdConexao id, std::size_t n) {
    auto consome = [&](Conexao& c) {
        // Capping n at what is pending keeps blocos_ and total_filas_ in step with the queue.
        n = std::min(n, c.pendente());
        blocos_ -= c.consome(n);
        total_filas_ -= n;
    };
    if (auto it = conexoes_.find(id); it != conexoes_.end()) return consome(it->second);
    if (auto f = fechando_.find(id); f != fechando_.end()) consome(f->second);
}

// Subtracts a connection's bytes and blocks from the totals. Callers remove the connection
// themselves.
void ConversaServidor::descarta(const Conexao& c) {
    total_filas_ -= c.pendente();
    blocos_ -= c.fila.size();
}

std::vector<EventoServidor> ConversaServidor::eventos() {
    std::vector<EventoServidor> r;
    r.swap(eventos_);
    return r;
}

bool ConversaServidor::aceita(IdConexao id) const {
    auto it = conexoes_.find(id);
    return it != conexoes_.end() && it->second.aceita;
}

std::size_t ConversaServidor::clientes() const {
    return static_cast<std::size_t>(
        std::count_if(conexoes_.begin(), conexoes_.end(), [](const auto& p) { return p.second.aceita; }));
}

void ConversaServidor::trata(IdConexao id, Mensagem m) {
    Conexao* c = acha_conexao(id);
    if (!c) return;
    // Before acceptance, any frame other than conecta drops the connection.
    if (!c->aceita) {
        if (m.tipo != Tipo::conecta) return derruba(id, "conversa sem pedido de conexão");
        return trata_conecta(id, *c, m);
    }

    switch (m.tipo) {
    case Tipo::advise: {
        const Item* i = acha(m.item);
        if (!i) {
            envia(id, Mensagem{Tipo::advise_recusado, m.item, "item desconhecido: \"" + m.item + "\""});
            return;
        }
        const std::string chave = chave_nome(m.item);
        // A repeated advise keeps one subscription but is answered again with the current value.
        if (!c->assina(chave)) c->advises.push_back(chave);
        // The current value follows only when the acceptance was queued; a failed envia may
        // already have dropped this client.
        if (envia(id, Mensagem{Tipo::advise_aceito, m.item, {}}))
            envia(id, Mensagem{Tipo::dados, i->nome, texto_para_cliente(i->texto)});
        return;
    }
    case Tipo::unadvise:
        // No reply is sent for unadvise.
        std::erase(c->advises, chave_nome(m.item));
        return;
    case Tipo::poke: {
        const Item* i = acha(m.item);
        if (!i) {
            envia(id, Mensagem{Tipo::poke_recusado, m.item, "item desconhecido: \"" + m.item + "\""});
            return;
        }
        const std::string nome = i->nome;
        // Stored (and handed to the hot links) first, so the handler finds the item holding it.
        if (!define_texto(nome, m.texto)) {
            envia(id,
                  Mensagem{Tipo::poke_recusado, m.item, "texto longo demais para o item \"" + nome + "\""});
            return;
        }
        // A copy: the handler may replace itself.
        if (TratadorPoke t = acha(nome)->tratador) t(nome, m.texto);
        // The handler may have removed this connection; envia then finds nothing and returns
        // false.
        envia(id, Mensagem{Tipo::poke_aceito, m.item, {}});
        return;
    }
    case Tipo::request: {
        const Item* i = acha(m.item);
        if (!i)
            envia(id, Mensagem{Tipo::request_recusado, m.item, "item desconhecido: \"" + m.item + "\""});
        else
            envia(id, Mensagem{Tipo::resposta, m.item, texto_para_cliente(i->texto)});
        return;
    }
    case Tipo::fim:
        // A fim from the client closes the connection without a reply.
        return fecha(id, "cliente encerrou a conversa");
    default:
        // Any other frame kind from an accepted client drops it.
        return derruba(id, std::string("quadro fora de lugar: ") + nome_tipo(m.tipo));
    }
}

void ConversaServidor::trata_conecta(IdConexao id, Conexao& c, const Mensagem& m) {
    const auto st = separa_servico_topico(m.texto);
    std::string motivo;
    // A text that does not split into service and topic counts as an unknown service.
    if (!st || !mesmo_nome(st->servico, servico_))
        motivo = "serviço desconhecido: \"" + m.texto + "\"";
    else if (!mesmo_nome(st->topico, topico_))
        motivo = "tópico desconhecido: \"" + st->topico + "\"";
    if (!motivo.empty()) {
        envia(id, Mensagem{Tipo::conexao_recusada, {}, motivo});
        // The refusal is queued before fecha, so it still reaches the client from fechando_.
        return fecha(id, motivo);
    }
    // The connection is marked accepted and entrou is logged before the reply is queued. If envia
    // then drops the client, saiu and derruba follow entrou.
    c.aceita = true;
    eventos_.push_back({EventoServidor::Tipo::entrou, id, {}});
    envia(id, Mensagem{Tipo::conexao_aceita, {}, {}});
}

bool ConversaServidor::envia(IdConexao id, const Mensagem& m) {
    std::string quadro;
    if (!codifica_em(quadro, m, limites_.quadro_maximo)) {
        // Only a refusal text can grow past the cap (it quotes the client's item); send it short.
        Mensagem curta = m;
        curta.texto.clear();
        // When the kind carries no text, or the short frame still does not fit, nothing is sent
        // and false is returned.
        if (!tem_texto(m.tipo) || !codifica_em(quadro, curta, limites_.quadro_maximo)) return false;
    }
    return enfileira(id, quadro);
}

bool ConversaServidor::enfileira(IdConexao id, std::string_view quadro) {
    Conexao* c = acha_conexao(id);
    if (!c) return false;
    // Per-connection cap: a frame that would push this queue past fila_maxima drops the client
    // instead.
    if (c->pendente() + quadro.size() > limites_.fila_maxima) {
        derruba(id, "cliente não lê: fila de saída cheia");
        return false;
    }
    // All queues together over their cap: the client furthest behind goes, which may be this one.
    while (total_filas_ + quadro.size() > limites_.filas_total_maximo) {
        // Starting with this connection means another is chosen only when strictly more of its
        // bytes are pending.
        IdConexao maior = id;
        std::size_t n_maior = c->pendente();
        for (const auto& [outro, o] : conexoes_)
            if (o.pendente() > n_maior) {
                maior = outro;
                n_maior = o.pendente();
            }
        std::size_t n_fechando = 0;
        IdConexao maior_fechando = 0;
        for (const auto& [outro, o] : fechando_)
            if (o.pendente() > n_fechando) {
                maior_fechando = outro;
                n_fechando = o.pendente();
            }
        if (n_fechando > n_maior) {
            // A closing client's last bytes give way first; it is leaving anyway.
            descarta(fechando_.at(maior_fechando));
            fechando_.erase(maior_fechando);
            eventos_.push_back({EventoServidor::Tipo::derruba, maior_fechando, "memória das filas esgotada"});
            continue;
        }
        derruba(maior, "cliente não lê: memória das filas da ponte esgotada");
        // When this connection was the one dropped, c is gone and the frame is discarded.
        // Otherwise the loop checks the total again.
        if (maior == id) return false;
    }
    blocos_ += c->acrescenta(quadro);
    total_filas_ += quadro.size();
    return true;
}

void ConversaServidor::derruba(IdConexao id, const std::string& motivo) {
    Conexao* c = acha_conexao(id);
    if (!c) return;
    // saiu is logged only for an accepted client; derruba is always logged.
    const bool avisa = c->aceita;
    descarta(*c);
    conexoes_.erase(id);
    if (avisa) eventos_.push_back({EventoServidor::Tipo::saiu, id, motivo});
    eventos_.push_back({EventoServidor::Tipo::derruba, id, motivo});
}

void ConversaServidor::fecha(IdConexao id, const std::string& motivo) {
    auto it = conexoes_.find(id);
    if (it == conexoes_.end()) return;
    const bool avisa = it->second.aceita;
    // What is queued (a refusal, the clean end) still goes out; nothing more is read or queued.
    fechando_.insert(conexoes_.extract(it));
    if (avisa) eventos_.push_back({EventoServidor::Tipo::saiu, id, motivo});
    eventos_.push_back({EventoServidor::Tipo::fecha, id, motivo});
}

ConversaServidor::Conexao* ConversaServidor::acha_conexao(IdConexao id) {
    auto it = conexoes_.find(id);
    return it == conexoes_.end() ? nullptr : &it->second;
}

// Lookup by chave_nome, so any name with the same key finds the item.
ConversaServidor::Item* ConversaServidor::acha(const std::string& nome) {
    auto it = itens_.find(chave_nome(nome));
    return it == itens_.end() ? nullptr : &it->second;
}

const ConversaServidor::Item* ConversaServidor::acha(const std::string& nome) const {
    auto it = itens_.find(chave_nome(nome));
    return it == itens_.end() ? nullptr : &it->second;
}

} // namespace korvel::ponte
