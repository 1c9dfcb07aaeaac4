/*
 * Wraps a ConversaCliente in a QLocalSocket. conecta checks the name and the folder, opens the
 * socket and waits for the answer to the opening request. Each later call queues a request with
 * pede, sends its bytes through escreve, and espera runs a nested event loop until the answer, the
 * end or the timeout. Incoming bytes pass through le into the conversation; acompanha then wakes
 * the answered waits and drops the socket once the conversation ends. entrega emits queued values
 * and the end only while no wait is running.
 */
#include "ponte/qt/cliente.h"

#include "ponte/local.h"
#include "sistema/motivo_sistema.h"

#include <QEventLoop>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

#include <array>
#include <cerrno>

namespace korvel::ponte {

namespace {

// Why a connection failed, in the words of the system's other reasons: Qt's own texts are English.
std::string motivo_socket(QLocalSocket::LocalSocketError e) {
    // Only the listed errors become an errno text; any other error is reported with its numeric
    // code.
    switch (e) {
    case QLocalSocket::ServerNotFoundError:
        return motivo_sistema(ENOENT);
    case QLocalSocket::ConnectionRefusedError:
        return motivo_sistema(ECONNREFUSED);
    case QLocalSocket::SocketAccessError:
        return motivo_sistema(EACCES);
    case QLocalSocket::SocketResourceError:
        return motivo_sistema(EMFILE);
    case QLocalSocket::SocketTimeoutError:
        return motivo_sistema(ETIMEDOUT);
    case QLocalSocket::PeerClosedError:
        return motivo_sistema(ECONNRESET);
    default:
        return "Falha da ligação local (código " + std::to_string(static_cast<int>(e)) + ").";
    }
}

} // namespace

Cliente::Cliente(std::string pasta, QObject* parent) : QObject(parent), pasta_(std::move(pasta)) {}

Cliente::~Cliente() {
    // Sends the clean end if a conversation is still open, so the server forgets this client.
    encerra();
}

bool Cliente::conecta(const std::string& servico_topico, int espera_ms) {
    if (socket_) {
        erro_ = "a conversa já está aberta";
        return false;
    }
    const auto st = separa_servico_topico(servico_topico);
    if (!st) {
        erro_ = "serviço e tópico devem vir separados por \"|\": \"" + servico_topico + "\"";
        return false;
    }
    // An empty folder given to the constructor means pasta_padrao().
    const std::string pasta = pasta_.empty() ? pasta_padrao() : pasta_;
    const std::string nao_encontrado = "servidor \"" + st->servico + "\" não encontrado";
    // Stored so problema_pasta() can report it; it is reset to nullopt on each call that gets this
    // far.
    problema_pasta_ = prepara_pasta(pasta, false);
    if (problema_pasta_) {
        erro_ = nao_encontrado + " (" + motivo_pasta(*problema_pasta_) + ")";
        return false;
    }
    const CaminhoSocket c = caminho_socket(pasta, st->servico);
    if (!c.ok()) {
        erro_ = c.erro;
        return false;
    }

    // The conversation must exist before the socket's handlers can run, since they all check
    // conversa_.
    conversa_.emplace();
    socket_ = new QLocalSocket(this);
    connect(socket_, &QLocalSocket::readyRead, this, &Cliente::le);
    connect(socket_, &QLocalSocket::disconnected, this, [this] {
        // The order matters: le, then caiu, then acompanha wakes the waits, and finally entrega
        // emits encerrado when no wait is running.
        le(); // what came before the close (a refusal) still counts
        if (conversa_) conversa_->caiu("a conexão com o servidor caiu");
        acompanha();
        entrega();
    });
    socket_->connectToServer(QString::fromStdString(c.caminho));
    // connectToServer may connect at once, in which case no wait is needed. On failure both the
    // socket and the conversation are dropped, so a later conecta starts afresh.
    if (socket_->state() != QLocalSocket::ConnectedState && !socket_->waitForConnected(espera_ms)) {
        erro_ = nao_encontrado + ": " + motivo_socket(socket_->error());
        larga_socket();
        conversa_.reset();
        return false;
    }
    // A refused topic ends the attempt; the refusal text is saved and put back into erro_ after
    // encerra.
    if (!espera(conversa_->pede(Mensagem{Tipo::conecta, {}, servico_topico}), espera_ms)) {
        const std::string motivo = erro_;
        encerra();
        erro_ = motivo;
        return false;
    }
    return true;
}

bool Cliente::advise(const std::string& item, int espera_ms) {
    // With no conversation, espera(0) only sets the "not open" error, so every call fails the same
    // way.
    if (!conversa_) return espera(0, espera_ms);
    return espera(conversa_->pede(Mensagem{Tipo::advise, item, {}}), espera_ms);
}

void Cliente::unadvise(const std::string& item) {
    // No wait here: bytes go out only when the conversation accepted the unadvise.
    if (conversa_ && conversa_->unadvise(item)) escreve();
}

bool Cliente::poke(const std::string& item, const std::string& texto, int espera_ms) {
    if (!conversa_) return espera(0, espera_ms);
    return espera(conversa_->pede(Mensagem{Tipo::poke, item, texto}), espera_ms);
}

std::optional<std::string> Cliente::request(const std::string& item, int espera_ms) {
    if (!conversa_) {
        espera(0, espera_ms);
        return std::nullopt;
    }
    std::string texto;
    if (!espera(conversa_->pede(Mensagem{Tipo::request, item, {}}), espera_ms, &texto)) return std::nullopt;
    return texto;
}

void Cliente::encerra() {
    if (conversa_) {
        conversa_->encerra();
        escreve();
    }
    // Quitting each running loop makes its espera return and find the conversation ended.
    for (const auto& [id, laco] : lacos_)
        laco->quit();
    if (!socket_) return;
    QLocalSocket* s = socket_;
    socket_ = nullptr;
    // Cut before closing, so the disconnected handler cannot run and no encerrado is emitted.
    disconnect(s, nullptr, this, nullptr);
    if (s->state() == QLocalSocket::ConnectedState) {
        s->flush(); // the end goes out before the close
        s->disconnectFromServer();
    }
    s->abort();
    s->deleteLater();
}

bool Cliente::espera(ConversaCliente::IdPedido id, int espera_ms, std::string* texto) {
    if (!conversa_ || id == 0) {
        erro_ = "a conversa não está aberta";
        return false;
    }
    escreve();
    acompanha();
    if (conversa_) {
        // Already answered (refused before it went out, or the link is gone)?
        if (auto r = conversa_->resposta(id)) {
            if (!r->ok)
                erro_ = r->texto;
            else if (texto)
                *texto = std::move(r->texto);
            return r->ok;
        }
    }
    if (!socket_ || !conversa_) {
        erro_ = "a conversa não está aberta";
        return false;
    }
    // A slot run inside the nested loop may destroy this Cliente; the pointer then becomes null
    // and no member is touched.
    QPointer<Cliente> eu(this);
    QEventLoop laco;
    QTimer relogio;
    relogio.setSingleShot(true);
    connect(&relogio, &QTimer::timeout, &laco, &QEventLoop::quit);
    // Registered so acompanha can quit this loop; esperas_ also holds back entrega while any wait
    // runs.
    lacos_[id] = &laco;
    ++esperas_;
    relogio.start(espera_ms);
    // exec can return while none of the exit conditions holds, so the conditions are checked
    // again. When the single-shot timer has fired, isActive() turns false and the loop ends.
    for (;;) {
        laco.exec(QEventLoop::ExcludeUserInputEvents);
        if (!eu) return false;
        if (!conversa_ || conversa_->respondido(id) || conversa_->terminada() || !relogio.isActive()) break;
    }
    lacos_.erase(id);
    --esperas_;
    // What arrived meanwhile goes out once the caller is back in its own loop.
    if (esperas_ == 0 && conversa_ && conversa_->tem_entregas() && !entrega_agendada_) {
        entrega_agendada_ = true;
        QMetaObject::invokeMethod(this, &Cliente::entrega, Qt::QueuedConnection);
    }
    std::optional<ConversaCliente::Resposta> r;
    if (conversa_) r = conversa_->resposta(id);
    if (!r) {
        if (!conversa_ || conversa_->terminada()) {
            erro_ = conversa_ ? conversa_->motivo() : std::string("a conversa foi encerrada");
        } else {
            // The reply may still come; it stays first in line and is then discarded.
            conversa_->desiste(id);
            erro_ = "o servidor não respondeu a tempo";
        }
        return false;
    }
    if (!r->ok)
        erro_ = r->texto;
    else if (texto)
        *texto = std::move(r->texto);
    return r->ok;
}

void Cliente::le() {
    // Reads in 64 KiB chunks and stops once the conversation has ended, so bytes after the end are
    // not fed to it.
    std::array<char, 64 * 1024> bloco{};
    while (socket_ && conversa_ && !conversa_->terminada() && socket_->bytesAvailable() > 0) {
        const qint64 n = socket_->read(bloco.data(), static_cast<qint64>(bloco.size()));
        if (n <= 0) break;
        conversa_->recebe(std::string_view(bloco.data(), static_cast<std::size_t>(n)));
    }
    acompanha();
    entrega();
}

void Cliente::escreve() {
    if (!conversa_ || !socket_) return;
    // Drains everything the conversation has queued for output; Qt's buffer holds it until the
    // event loop writes it.
    const std::string s = conversa_->retira_saida();
    if (!s.empty()) socket_->write(s.data(), static_cast<qint64>(s.size()));
}

// Wakes the waits whose answer has come, and lets the socket go once the conversation has ended.
void Cliente::acompanha() {
    if (!conversa_) return;
    if (conversa_->terminada()) {
        erro_ = conversa_->motivo();
        larga_socket();
    }
    for (const auto& [id, laco] : lacos_)
        if (conversa_->terminada() || conversa_->respondido(id)) laco->quit();
}

void Cliente::larga_socket() {
    if (!socket_) return;
    QLocalSocket* s = socket_;
    socket_ = nullptr;
    disconnect(s, nullptr, this, nullptr);
    // Later: this may run inside a handler of the socket's own signal.
    s->abort();
    s->deleteLater();
}

void Cliente::entrega() {
    // Cleared first, so a later wait can schedule a new delivery.
    entrega_agendada_ = false;
    // Inside a wait nothing is emitted; espera schedules delivery once the last wait returns.
    if (esperas_ > 0) return;
    QPointer<Cliente> eu(this);
    while (conversa_) {
        auto e = conversa_->proxima_entrega();
        if (!e) return;
        if (e->fim)
            emit encerrado(e->texto);
        else
            emit dados(e->item, e->texto);
        // A slot may delete the client or start a wait, for example by calling request; the
        // remaining entries then stay queued.
        if (!eu || esperas_ > 0) return;
    }
}

} // namespace korvel::ponte
