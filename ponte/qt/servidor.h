#pragma once
// The server side of the link: one service with one topic and a set of named items that clients
// hot-link, request and poke. Runs on the thread that owns it and never waits for a client: what a
// client has not read yet waits in its own bounded queue, and a client that lets the queue overflow
// is dropped (it sees the link end) rather than miss a single value.

#include "ponte/local.h"
#include "ponte/quadro.h"

#include <QObject>
#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class QLocalServer;
class QLocalSocket;

namespace korvel::ponte {

struct ErroPonte {
    enum class Tipo { ja_em_execucao, pasta_invalida, nome_invalido, falha_socket };
    Tipo tipo;
    std::string mensagem; // ready to show
};

struct OpcoesServidor {
    std::string pasta;                         // empty: pasta_padrao()
    std::size_t fila_maxima = 4 * 1024 * 1024; // bytes waiting for one client before it is dropped
    std::size_t quadro_maximo = tamanho_maximo_quadro;
    int espera_conecta_ms = 10000; // a connection that names no conversation by then is closed
};

class Servidor : public QObject {
    Q_OBJECT
public:
    // Called after the poked text has been stored as the item's text; the poke is acknowledged when
    // it returns. `item` is the name the item was created with.
    using TratadorPoke = std::function<void(const std::string& item, const std::string& texto)>;

    Servidor(std::string servico, std::string topico, OpcoesServidor opcoes = {}, QObject* parent = nullptr);
    ~Servidor() override;

    // Registers the service. A live server of the same service is left alone (ja_em_execucao); a
    // socket file nobody listens on is replaced.
    std::optional<ErroPonte> inicia();
    // Sends the clean end to every client and withdraws the service. Items keep their texts.
    void encerra();
    bool ativo() const { return servidor_ != nullptr; }
    const std::string& caminho() const { return caminho_; }
    const std::string& servico() const { return servico_; }
    const std::string& topico() const { return topico_; }

    // Items may be created before or after inicia(). False for an empty name, one over 255 bytes or
    // with a zero byte, or one that exists already (names ignore ASCII case, as DDE's do).
    bool cria_item(const std::string& nome, std::string texto = {}, TratadorPoke tratador = {});
    bool define_tratador(const std::string& nome, TratadorPoke tratador);
    // Stores the text and hands it to every hot link on the item, in order. False for an unknown
    // item or a text that cannot travel in one frame; nothing changes then.
    bool define_texto(const std::string& nome, const std::string& texto);
    std::optional<std::string> texto(const std::string& nome) const;
    bool existe(const std::string& nome) const;

    // Clients whose conversation was accepted.
    std::size_t clientes() const;

signals:
    void cliente_entrou();
    void cliente_saiu(const QString& motivo);

private:
    struct Item {
        std::string nome;
        std::string texto;
        TratadorPoke tratador;
    };
    struct Conexao {
        QLocalSocket* socket = nullptr;
        Decodificador decodificador;
        bool aceita = false;
        bool morta = false;
        bool lendo = false;               // guards against a poke handler that runs an event loop
        std::vector<std::string> advises; // item keys
        explicit Conexao(std::size_t maximo) : decodificador(maximo) {}
        bool assina(const std::string& chave) const;
    };

    void nova_conexao();
    void le(const std::shared_ptr<Conexao>& c);
    void trata(const std::shared_ptr<Conexao>& c, Mensagem m);
    bool envia(Conexao& c, const std::string& quadro);
    bool envia(Conexao& c, const Mensagem& m);
    void derruba(Conexao& c, const QString& motivo);
    void esquece(Conexao& c, const QString& motivo);
    Item* acha(const std::string& nome);
    const Item* acha(const std::string& nome) const;

    std::string servico_;
    std::string topico_;
    OpcoesServidor opcoes_;
    std::string caminho_;
    QLocalServer* servidor_ = nullptr;
    TravaServico trava_;
    std::unordered_map<std::string, Item> itens_; // by chave_nome()
    std::vector<std::shared_ptr<Conexao>> conexoes_;
};

} // namespace korvel::ponte
