#pragma once
// The client side of the link, as a simulator uses it: one conversation with "service|topic",
// hot links on items, pokes and requests. The rules are ConversaCliente's; this is its socket.
//
// The calls that expect an answer wait for it, as DDE's transactions do, in a local event loop that
// keeps timers and sockets (a server in the same thread too) running but holds back user input.
// Hot-link values are never delivered inside such a wait: they queue and arrive, in order, as the
// `dados` signal once the caller is back in its own event loop.

#include "ponte/conversa_cliente.h"
#include "ponte/local.h"
#include "ponte/quadro.h"

#include <QObject>

#include <map>
#include <optional>
#include <string>

class QLocalSocket;
class QEventLoop;

namespace korvel::ponte {

class Cliente : public QObject {
    Q_OBJECT
public:
    static constexpr int espera_padrao_ms = 5000;

    // `pasta`: the folder of the sockets; empty for pasta_padrao().
    explicit Cliente(std::string pasta = {}, QObject* parent = nullptr);
    ~Cliente() override;

    // Opens the conversation; false (see erro()) when no server offers the service or it refuses
    // the topic.
    bool conecta(const std::string& servico_topico, int espera_ms = espera_padrao_ms);
    // Hot link: the item's current text follows at once as `dados`, then every change.
    bool advise(const std::string& item, int espera_ms = espera_padrao_ms);
    void unadvise(const std::string& item);
    // True once the server has stored the text and run the item's handler.
    bool poke(const std::string& item, const std::string& texto, int espera_ms = espera_padrao_ms);
    // The item's text followed by CR LF.
    std::optional<std::string> request(const std::string& item, int espera_ms = espera_padrao_ms);
    // Clean end: the server forgets this client. No `encerrado` signal follows.
    void encerra();

    bool conectado() const { return conversa_ && conversa_->aceita(); }
    // Why the last call failed, or why the link ended.
    const std::string& erro() const { return erro_; }
    // What kept the last conecta() from the sockets' folder; nullopt when the folder was fine.
    const std::optional<ProblemaPasta>& problema_pasta() const { return problema_pasta_; }

signals:
    // A hot link's value: the item's text followed by CR LF.
    void dados(const std::string& item, const std::string& texto);
    // The link ended without encerra(): the server went away, ended the conversation, dropped this
    // client or sent what it should not.
    void encerrado(const std::string& motivo);

private:
    bool espera(ConversaCliente::IdPedido id, int espera_ms, std::string* texto = nullptr);
    void le();
    void escreve();
    void acompanha();
    void larga_socket();
    void entrega();

    std::string pasta_;
    QLocalSocket* socket_ = nullptr;
    std::optional<ConversaCliente> conversa_;
    std::string erro_;
    std::optional<ProblemaPasta> problema_pasta_;
    std::map<ConversaCliente::IdPedido, QEventLoop*> lacos_;
    int esperas_ = 0;
    bool entrega_agendada_ = false;
};

} // namespace korvel::ponte
