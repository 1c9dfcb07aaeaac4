#include "ponte/qt/cliente.h"

#include "ponte/local.h"

#include <QEventLoop>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

#include <array>

namespace korvel::ponte {

namespace {

// The reply kinds that may answer each request, accepted first.
bool responde(Tipo pedido, Tipo resposta, bool& ok) {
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

Cliente::Cliente(std::string pasta, QObject* parent) : QObject(parent), pasta_(std::move(pasta)) {}

Cliente::~Cliente() {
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
    const std::string pasta = pasta_.empty() ? pasta_padrao() : pasta_;
    const std::string nao_encontrado = "servidor \"" + st->servico + "\" não encontrado";
    if (auto e = prepara_pasta(pasta, false)) {
        erro_ = nao_encontrado + " (" + *e + ")";
        return false;
    }
    const CaminhoSocket c = caminho_socket(pasta, st->servico);
    if (!c.ok()) {
        erro_ = c.erro;
        return false;
    }

    terminado_ = false;
    decodificador_ = Decodificador();
    socket_ = new QLocalSocket(this);
    connect(socket_, &QLocalSocket::readyRead, this, &Cliente::le);
    connect(socket_, &QLocalSocket::disconnected, this, [this] {
        cai("a conexão com o servidor caiu");
        entrega();
    });
    socket_->connectToServer(QString::fromStdString(c.caminho));
    if (socket_->state() != QLocalSocket::ConnectedState && !socket_->waitForConnected(espera_ms)) {
        erro_ = nao_encontrado + " (" + socket_->errorString().toStdString() + ")";
        disconnect(socket_, nullptr, this, nullptr);
        socket_->abort();
        socket_->deleteLater();
        socket_ = nullptr;
        return false;
    }
    const auto t = pede(Mensagem{Tipo::conecta, {}, servico_topico});
    if (!espera(t, espera_ms)) {
        const std::string motivo = erro_;
        encerra();
        erro_ = motivo;
        return false;
    }
    aceito_ = true;
    return true;
}

bool Cliente::advise(const std::string& item, int espera_ms) {
    return espera(pede(Mensagem{Tipo::advise, item, {}}), espera_ms);
}

void Cliente::unadvise(const std::string& item) {
    std::string quadro;
    if (aceito_ && codifica_em(quadro, Mensagem{Tipo::unadvise, item, {}}))
        socket_->write(quadro.data(), static_cast<qint64>(quadro.size()));
}

bool Cliente::poke(const std::string& item, const std::string& texto, int espera_ms) {
    return espera(pede(Mensagem{Tipo::poke, item, texto}), espera_ms);
}

std::optional<std::string> Cliente::request(const std::string& item, int espera_ms) {
    const auto t = pede(Mensagem{Tipo::request, item, {}});
    if (!espera(t, espera_ms)) return std::nullopt;
    return t->texto;
}

void Cliente::encerra() {
    for (const auto& t : pendentes_) {
        t->concluida = true;
        if (t->laco) t->laco->quit();
    }
    pendentes_.clear();
    entregas_.clear();
    aceito_ = false;
    terminado_ = true;
    if (!socket_) return;
    QLocalSocket* s = socket_;
    socket_ = nullptr;
    disconnect(s, nullptr, this, nullptr);
    if (s->state() == QLocalSocket::ConnectedState) {
        std::string quadro;
        codifica_em(quadro, Mensagem{Tipo::fim, {}, {}});
        s->write(quadro.data(), static_cast<qint64>(quadro.size()));
        s->flush();
        s->disconnectFromServer();
    }
    // Later: encerra() may run inside a handler of this socket's own signal.
    s->abort();
    s->deleteLater();
}

std::shared_ptr<Cliente::Transacao> Cliente::pede(Mensagem m) {
    auto t = std::make_shared<Transacao>();
    t->pedido = m.tipo;
    t->item = m.item;
    std::string quadro;
    if (!socket_ || terminado_ || (m.tipo != Tipo::conecta && !aceito_)) {
        t->concluida = true;
        t->texto = erro_.empty() || !terminado_ ? std::string("a conversa não está aberta") : erro_;
    } else if (!codifica_em(quadro, m)) {
        t->concluida = true;
        t->texto = "pedido inválido para o item \"" + m.item + "\"";
    } else {
        pendentes_.push_back(t);
        socket_->write(quadro.data(), static_cast<qint64>(quadro.size()));
    }
    return t;
}

bool Cliente::espera(const std::shared_ptr<Transacao>& t, int espera_ms) {
    if (!t->concluida) {
        QPointer<Cliente> eu(this);
        QEventLoop laco;
        QTimer relogio;
        relogio.setSingleShot(true);
        connect(&relogio, &QTimer::timeout, &laco, &QEventLoop::quit);
        t->laco = &laco;
        ++esperas_;
        relogio.start(espera_ms);
        laco.exec(QEventLoop::ExcludeUserInputEvents);
        t->laco = nullptr;
        if (!eu) return false;
        --esperas_;
        // What arrived meanwhile goes out once the caller is back in its own loop.
        if (esperas_ == 0 && !entregas_.empty() && !entrega_agendada_) {
            entrega_agendada_ = true;
            QMetaObject::invokeMethod(this, &Cliente::entrega, Qt::QueuedConnection);
        }
    }
    if (!t->concluida) {
        // The reply may still come; it stays first in line and is then discarded.
        erro_ = "o servidor não respondeu a tempo (" + std::string(nome_tipo(t->pedido)) + ")";
        return false;
    }
    if (!t->ok) erro_ = t->texto;
    return t->ok;
}

void Cliente::le() {
    if (!socket_) return;
    std::array<char, 64 * 1024> bloco{};
    while (socket_ && socket_->bytesAvailable() > 0) {
        const qint64 n = socket_->read(bloco.data(), static_cast<qint64>(bloco.size()));
        if (n <= 0) break;
        decodificador_.alimenta(std::string_view(bloco.data(), static_cast<std::size_t>(n)));
        while (!terminado_) {
            auto m = decodificador_.proxima();
            if (!m) break;
            trata(std::move(*m));
        }
        if (!terminado_ && decodificador_.erro() != ErroQuadro::nenhum)
            cai(std::string("o servidor enviou um ") + descricao(decodificador_.erro()));
    }
    entrega();
}

void Cliente::trata(Mensagem m) {
    switch (m.tipo) {
    case Tipo::dados:
        entregas_.push_back(Entrega{false, std::move(m.item), std::move(m.texto)});
        return;
    case Tipo::fim:
        return cai("o servidor encerrou a conversa");
    default:
        break;
    }
    bool ok = false;
    if (pendentes_.empty() || !responde(pendentes_.front()->pedido, m.tipo, ok))
        return cai(std::string("resposta inesperada do servidor: ") + nome_tipo(m.tipo));
    const auto t = pendentes_.front();
    pendentes_.pop_front();
    t->concluida = true;
    t->ok = ok;
    t->texto = std::move(m.texto);
    if (t->laco) t->laco->quit();
}

void Cliente::cai(const std::string& motivo) {
    if (terminado_) return;
    terminado_ = true;
    const bool estava_aberta = aceito_;
    aceito_ = false;
    erro_ = motivo;
    for (const auto& t : pendentes_) {
        t->concluida = true;
        t->ok = false;
        t->texto = motivo;
        if (t->laco) t->laco->quit();
    }
    pendentes_.clear();
    if (socket_) {
        disconnect(socket_, nullptr, this, nullptr);
        socket_->abort();
        socket_->deleteLater();
        socket_ = nullptr;
    }
    if (estava_aberta) entregas_.push_back(Entrega{true, {}, motivo});
}

void Cliente::entrega() {
    entrega_agendada_ = false;
    if (esperas_ > 0) return;
    QPointer<Cliente> eu(this);
    while (!entregas_.empty()) {
        Entrega e = std::move(entregas_.front());
        entregas_.pop_front();
        if (e.fim)
            emit encerrado(e.texto);
        else
            emit dados(e.item, e.texto);
        if (!eu || esperas_ > 0) return;
    }
}

} // namespace korvel::ponte
