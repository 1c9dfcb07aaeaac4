#pragma once
// The server's side of the conversations, without sockets: fed the bytes each connection sends,
// it applies the rules of connect, advise, unadvise, poke, request and end, and leaves the frames
// to send in a queue per connection and what the transport must do in a list of events.
//
// Memory is bounded three ways: a cap on connections (the extra ones are refused at once, so a
// flood cannot eat the process's descriptors), a queue cap per client and a cap on all queues
// together. A client whose queue would pass either cap is dropped and sees the link end after an
// unbroken run of values: it never misses one silently. A queue is a list of blocks, each freed once
// it has been sent, so the memory it holds follows the bytes waiting that the caps count.

#include "ponte/quadro.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace korvel::ponte {

struct LimitesServidor {
    std::size_t fila_maxima = 4 * 1024 * 1024;         // bytes queued for one client
    std::size_t filas_total_maximo = 32 * 1024 * 1024; // bytes queued for all clients together
    std::size_t quadro_maximo = tamanho_maximo_quadro;
    std::size_t conexoes_maximas = 64; // open connections, conversation named or not
};

using IdConexao = std::uint64_t;

// The bytes of a queue's block. A queue holds at most two blocks' worth more than its bytes waiting.
inline constexpr std::size_t bloco_fila = 16 * 1024;

struct EventoServidor {
    enum class Tipo {
        entrou,  // the conversation was accepted
        saiu,    // an accepted client left (motivo says why)
        fecha,   // send what is queued, then close
        derruba, // close at once; the queue is gone
    };
    Tipo tipo;
    IdConexao conexao;
    std::string motivo;
    bool operator==(const EventoServidor&) const = default;
};

class ConversaServidor {
public:
    // Called after a poke's text has been stored as the item's text (and handed to its hot links);
    // the poke is acknowledged when it returns. `item` is the name the item was created with. It
    // may call back into this object (define_texto, recebe on other connections).
    using TratadorPoke = std::function<void(const std::string& item, const std::string& texto)>;

    ConversaServidor(std::string servico, std::string topico, LimitesServidor limites = {});

    const std::string& servico() const { return servico_; }
    const std::string& topico() const { return topico_; }
    const LimitesServidor& limites() const { return limites_; }

    // ---- items ----
    // False for a name that cannot travel in a frame, or one that exists already (names ignore
    // ASCII case, as DDE's do).
    bool cria_item(const std::string& nome, std::string texto = {}, TratadorPoke tratador = {});
    bool define_tratador(const std::string& nome, TratadorPoke tratador);
    // Stores the text and queues it for every hot link on the item, in order. False for an unknown
    // item or a text that cannot travel in one frame; nothing changes then.
    bool define_texto(const std::string& nome, const std::string& texto);
    std::optional<std::string> texto(const std::string& nome) const;
    bool existe(const std::string& nome) const;

    // ---- connections ----
    // A new connection. Beyond the cap there is none: `recusa` then holds the frame to write
    // before the socket is closed.
    struct Abertura {
        std::optional<IdConexao> id;
        std::string recusa;
    };
    Abertura abre();
    // Bytes from the connection, split anywhere. A call made while a poke handler of the same
    // connection runs only stores them; the outer call handles them in order.
    void recebe(IdConexao id, std::string_view bytes);
    // The socket is gone (the peer left, or the transport closed it after `fecha`): forgets the
    // connection. Until then a closed connection still counts against the cap.
    void perdeu(IdConexao id, const std::string& motivo = "cliente desconectado");
    // Its time to name the conversation is over: dropped unless it has done so.
    void expirou(IdConexao id);
    // The clean end to every client; each is then to be closed. Items keep their texts.
    void encerra();

    // The bytes to send next: the oldest of what is queued for the connection, all of it while it
    // fits one block; empty when nothing waits. `consumiu` says how many the transport has taken,
    // and `saida` then gives what follows.
    std::string_view saida(IdConexao id) const;
    void consumiu(IdConexao id, std::size_t n);

    // What the transport has to do, in order; taking them empties the list.
    std::vector<EventoServidor> eventos();

    // Whether the connection still takes frames (neither closed nor dropped).
    bool aberta(IdConexao id) const { return conexoes_.count(id) != 0; }
    bool aceita(IdConexao id) const;
    // Connections holding a socket, the closing ones included.
    std::size_t conexoes() const { return conexoes_.size() + fechando_.size(); }
    // Connections whose conversation was accepted.
    std::size_t clientes() const;
    // Bytes queued for all connections together.
    std::size_t total_filas() const { return total_filas_; }
    // Bytes the queues of all connections hold in memory, waiting or not.
    std::size_t memoria_filas() const { return blocos_ * bloco_fila; }

private:
    struct Item {
        std::string nome;
        std::string texto;
        TratadorPoke tratador;
    };
    struct Conexao {
        explicit Conexao(std::size_t maximo) : decodificador(maximo) {}
        Decodificador decodificador;
        bool aceita = false;
        bool lendo = false;
        std::vector<std::string> advises; // item keys
        std::deque<std::string> fila;     // blocks, oldest first
        std::size_t inicio = 0;           // bytes of the first block already taken
        std::size_t esperando = 0;        // bytes not yet taken, in all blocks
        std::size_t pendente() const { return esperando; }
        bool assina(const std::string& chave) const;
        // Each returns how many blocks it took or freed.
        std::size_t acrescenta(std::string_view quadro);
        std::size_t consome(std::size_t n);
        std::string_view proxima() const;
    };

    void trata(IdConexao id, Mensagem m);
    void trata_conecta(IdConexao id, Conexao& c, const Mensagem& m);
    bool envia(IdConexao id, const Mensagem& m);
    bool enfileira(IdConexao id, std::string_view quadro);
    void derruba(IdConexao id, const std::string& motivo);
    void fecha(IdConexao id, const std::string& motivo);
    // Its bytes and blocks leave the totals; the caller then forgets it.
    void descarta(const Conexao& c);
    Conexao* acha_conexao(IdConexao id);
    Item* acha(const std::string& nome);
    const Item* acha(const std::string& nome) const;

    std::string servico_;
    std::string topico_;
    LimitesServidor limites_;
    std::unordered_map<std::string, Item> itens_; // by chave_nome()
    std::map<IdConexao, Conexao> conexoes_;
    std::map<IdConexao, Conexao> fechando_; // closed, their last bytes still going out
    IdConexao proxima_ = 1;
    std::size_t total_filas_ = 0;
    std::size_t blocos_ = 0; // of all queues
    std::vector<EventoServidor> eventos_;
};

} // namespace korvel::ponte
