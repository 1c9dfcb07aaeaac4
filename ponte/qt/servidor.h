#pragma once
// The server side of the link on local sockets: the conversation's rules live in ConversaServidor;
// this room accepts connections, moves bytes between the sockets and the conversation's queues and
// carries out what it asks (close, drop). Runs on the thread that owns it and never waits for a
// client.

#include "ponte/conversa_servidor.h"
#include "ponte/escuta.h"
#include "ponte/local.h"
#include "ponte/quadro.h"

#include <QObject>
#include <QString>

#include <cstddef>
#include <map>
#include <optional>
#include <string>

class QLocalSocket;
class QSocketNotifier;

namespace korvel::ponte {

struct ErroPonte {
    enum class Tipo { ja_em_execucao, pasta_invalida, nome_invalido, falha_socket };
    Tipo tipo;
    std::string mensagem;               // ready to show
    std::optional<ProblemaPasta> pasta; // what is wrong with the folder (pasta_invalida)
};

struct OpcoesServidor {
    std::string pasta;                         // empty: pasta_padrao()
    std::size_t fila_maxima = 4 * 1024 * 1024; // bytes waiting for one client before it is dropped
    std::size_t quadro_maximo = tamanho_maximo_quadro;
    int espera_conecta_ms = 10000; // a connection that names no conversation by then is closed
    std::size_t filas_total_maximo = 32 * 1024 * 1024; // bytes waiting for all clients together
    std::size_t conexoes_maximas = 64;                 // the extra ones are refused
};

class Servidor : public QObject {
    Q_OBJECT
public:
    using TratadorPoke = ConversaServidor::TratadorPoke;

    Servidor(std::string servico, std::string topico, OpcoesServidor opcoes = {}, QObject* parent = nullptr);
    ~Servidor() override;

    // Registers the service. A live server of the same service is left alone (ja_em_execucao); a
    // socket file nobody listens on is replaced.
    std::optional<ErroPonte> inicia();
    // Sends the clean end to every client and withdraws the service. Items keep their texts.
    void encerra();
    bool ativo() const { return escuta_.aberta(); }
    const std::string& caminho() const { return caminho_; }
    const std::string& servico() const { return conversa_.servico(); }
    const std::string& topico() const { return conversa_.topico(); }

    // See ConversaServidor.
    bool cria_item(const std::string& nome, std::string texto = {}, TratadorPoke tratador = {});
    bool define_tratador(const std::string& nome, TratadorPoke tratador);
    bool define_texto(const std::string& nome, const std::string& texto);
    std::optional<std::string> texto(const std::string& nome) const;
    bool existe(const std::string& nome) const;

    // Clients whose conversation was accepted.
    std::size_t clientes() const { return conversa_.clientes(); }
    // Open connections, conversation named or not.
    std::size_t conexoes() const { return conversa_.conexoes(); }

signals:
    void cliente_entrou();
    void cliente_saiu(const QString& motivo);

private:
    void aceita();
    void adota(int fd);
    void recusa(int fd, const std::string& quadro);
    void le(IdConexao id);
    void escoa(IdConexao id);
    void despacha();
    void solta(IdConexao id, bool abortar);

    OpcoesServidor opcoes_;
    ConversaServidor conversa_;
    Escuta escuta_;
    QSocketNotifier* notificador_ = nullptr;
    std::string caminho_;
    TravaServico trava_;
    std::map<IdConexao, QLocalSocket*> sockets_;
    int recusando_ = 0;
    std::map<IdConexao, bool> fechando_; // closed by the conversation, writing their last bytes
    std::size_t memoria_alta_ = 0;       // the most the queues have held since memory last went back
};

} // namespace korvel::ponte
