#include "ponte/qt/servidor.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <algorithm>
#include <array>

namespace korvel::ponte {

namespace {
// A client that asked for the end but never reads it is closed anyway after this long.
constexpr int espera_fechamento_ms = 5000;
} // namespace

bool Servidor::Conexao::assina(const std::string& chave) const {
    return std::find(advises.begin(), advises.end(), chave) != advises.end();
}

Servidor::Servidor(std::string servico, std::string topico, OpcoesServidor opcoes, QObject* parent)
    : QObject(parent), servico_(std::move(servico)), topico_(std::move(topico)), opcoes_(std::move(opcoes)) {}

Servidor::~Servidor() {
    blockSignals(true);
    encerra();
}

std::optional<ErroPonte> Servidor::inicia() {
    if (servidor_) return std::nullopt;
    if (!nome_servico_valido(servico_))
        return ErroPonte{ErroPonte::Tipo::nome_invalido, "nome de serviço inválido: \"" + servico_ + "\""};
    const std::string pasta = opcoes_.pasta.empty() ? pasta_padrao() : opcoes_.pasta;
    if (auto e = prepara_pasta(pasta, true)) return ErroPonte{ErroPonte::Tipo::pasta_invalida, *e};
    const CaminhoSocket c = caminho_socket(pasta, servico_);
    if (!c.ok()) return ErroPonte{ErroPonte::Tipo::nome_invalido, c.erro};

    const std::string ja_roda = "O servidor " + servico_ + " já está em execução.";
    switch (trava_.obtem(c.caminho)) {
    case TravaServico::Resultado::ocupada:
        return ErroPonte{ErroPonte::Tipo::ja_em_execucao, ja_roda};
    case TravaServico::Resultado::falhou:
        return ErroPonte{ErroPonte::Tipo::falha_socket, trava_.erro()};
    case TravaServico::Resultado::obtida:
        break;
    }
    // A socket without its lock was left by a server that died; one that still answers belongs to
    // a program that does not take the lock, and stays its own.
    const QString nome = QString::fromStdString(c.caminho);
    if (QFile::exists(nome)) {
        if (socket_vivo(c.caminho)) {
            trava_.libera();
            return ErroPonte{ErroPonte::Tipo::ja_em_execucao, ja_roda};
        }
        QLocalServer::removeServer(nome);
    }
    auto* s = new QLocalServer(this);
    s->setSocketOptions(QLocalServer::UserAccessOption);
    if (!s->listen(nome)) {
        ErroPonte e{ErroPonte::Tipo::falha_socket, "não foi possível abrir o socket da ponte " + c.caminho +
                                                       ": " + s->errorString().toStdString()};
        delete s;
        trava_.libera();
        return e;
    }
    servidor_ = s;
    caminho_ = c.caminho;
    connect(s, &QLocalServer::newConnection, this, &Servidor::nova_conexao);
    return std::nullopt;
}

void Servidor::encerra() {
    const auto todas = conexoes_;
    for (const auto& c : todas) {
        if (c->morta) continue;
        if (c->aceita) envia(*c, Mensagem{Tipo::fim, {}, {}});
        esquece(*c, QStringLiteral("servidor encerrado"));
    }
    if (servidor_) {
        servidor_->close(); // removes the socket file
        delete servidor_;
        servidor_ = nullptr;
    }
    trava_.libera();
}

bool Servidor::cria_item(const std::string& nome, std::string texto, TratadorPoke tratador) {
    if (nome.empty() || nome.size() > tamanho_maximo_item || nome.find('\0') != std::string::npos)
        return false;
    auto [it, novo] = itens_.try_emplace(chave_nome(nome));
    if (!novo) return false;
    it->second = Item{nome, std::move(texto), std::move(tratador)};
    return true;
}

bool Servidor::define_tratador(const std::string& nome, TratadorPoke tratador) {
    Item* i = acha(nome);
    if (!i) return false;
    i->tratador = std::move(tratador);
    return true;
}

bool Servidor::define_texto(const std::string& nome, const std::string& texto) {
    Item* i = acha(nome);
    if (!i) return false;
    std::string quadro;
    if (!codifica_em(quadro, Mensagem{Tipo::dados, i->nome, texto_para_cliente(texto)},
                     opcoes_.quadro_maximo))
        return false;
    i->texto = texto;
    const std::string chave = chave_nome(nome);
    // A copy: dropping a client removes it from the list.
    const auto todas = conexoes_;
    for (const auto& c : todas)
        if (c->aceita && !c->morta && c->assina(chave)) envia(*c, quadro);
    return true;
}

std::optional<std::string> Servidor::texto(const std::string& nome) const {
    const Item* i = acha(nome);
    if (!i) return std::nullopt;
    return i->texto;
}

bool Servidor::existe(const std::string& nome) const {
    return acha(nome) != nullptr;
}

std::size_t Servidor::clientes() const {
    return static_cast<std::size_t>(std::count_if(conexoes_.begin(), conexoes_.end(),
                                                  [](const auto& c) { return c->aceita && !c->morta; }));
}

Servidor::Item* Servidor::acha(const std::string& nome) {
    auto it = itens_.find(chave_nome(nome));
    return it == itens_.end() ? nullptr : &it->second;
}

const Servidor::Item* Servidor::acha(const std::string& nome) const {
    auto it = itens_.find(chave_nome(nome));
    return it == itens_.end() ? nullptr : &it->second;
}

void Servidor::nova_conexao() {
    while (servidor_ && servidor_->hasPendingConnections()) {
        QLocalSocket* s = servidor_->nextPendingConnection();
        // Ours, not the listener's: the clean end must outlive the listener in encerra().
        s->setParent(this);
        auto c = std::make_shared<Conexao>(opcoes_.quadro_maximo);
        c->socket = s;
        conexoes_.push_back(c);
        std::weak_ptr<Conexao> fraca = c;
        connect(s, &QLocalSocket::readyRead, this, [this, fraca] {
            if (auto c2 = fraca.lock()) le(c2);
        });
        connect(s, &QLocalSocket::disconnected, this, [this, fraca] {
            if (auto c2 = fraca.lock()) esquece(*c2, QStringLiteral("cliente desconectado"));
        });
        QTimer::singleShot(opcoes_.espera_conecta_ms, s, [this, fraca] {
            if (auto c2 = fraca.lock(); c2 && !c2->aceita)
                derruba(*c2, QStringLiteral("conexão sem pedido de conversa"));
        });
        if (s->bytesAvailable() > 0) le(c);
    }
}

void Servidor::le(const std::shared_ptr<Conexao>& c) {
    // A poke handler may run an event loop (a message box); the outer call goes on reading, so
    // the replies keep the order of the requests.
    if (c->lendo) return;
    c->lendo = true;
    std::array<char, 64 * 1024> bloco{};
    while (!c->morta && c->socket->bytesAvailable() > 0) {
        const qint64 n = c->socket->read(bloco.data(), static_cast<qint64>(bloco.size()));
        if (n <= 0) break;
        c->decodificador.alimenta(std::string_view(bloco.data(), static_cast<std::size_t>(n)));
        while (!c->morta) {
            auto m = c->decodificador.proxima();
            if (!m) break;
            trata(c, std::move(*m));
        }
        if (!c->morta && c->decodificador.erro() != ErroQuadro::nenhum)
            derruba(*c, QString::fromUtf8(descricao(c->decodificador.erro())));
    }
    c->lendo = false;
}

void Servidor::trata(const std::shared_ptr<Conexao>& c, Mensagem m) {
    if (!c->aceita) {
        if (m.tipo != Tipo::conecta) return derruba(*c, QStringLiteral("conversa sem pedido de conexão"));
        const auto st = separa_servico_topico(m.texto);
        std::string motivo;
        if (!st || !mesmo_nome(st->servico, servico_))
            motivo = "serviço desconhecido: \"" + m.texto + "\"";
        else if (!mesmo_nome(st->topico, topico_))
            motivo = "tópico desconhecido: \"" + st->topico + "\"";
        if (!motivo.empty()) {
            envia(*c, Mensagem{Tipo::conexao_recusada, {}, motivo});
            return esquece(*c, QString::fromStdString(motivo));
        }
        c->aceita = true;
        envia(*c, Mensagem{Tipo::conexao_aceita, {}, {}});
        emit cliente_entrou();
        return;
    }

    switch (m.tipo) {
    case Tipo::advise: {
        const Item* i = acha(m.item);
        if (!i) {
            envia(*c, Mensagem{Tipo::advise_recusado, m.item, "item desconhecido: \"" + m.item + "\""});
            return;
        }
        const std::string chave = chave_nome(m.item);
        if (!c->assina(chave)) c->advises.push_back(chave);
        if (envia(*c, Mensagem{Tipo::advise_aceito, m.item, {}}))
            envia(*c, Mensagem{Tipo::dados, i->nome, texto_para_cliente(i->texto)});
        return;
    }
    case Tipo::unadvise:
        std::erase(c->advises, chave_nome(m.item));
        return;
    case Tipo::poke: {
        Item* i = acha(m.item);
        if (!i) {
            envia(*c, Mensagem{Tipo::poke_recusado, m.item, "item desconhecido: \"" + m.item + "\""});
            return;
        }
        const std::string nome = i->nome;
        // Stored (and handed to the hot links) first, so the handler finds the item holding it.
        if (!define_texto(nome, m.texto)) {
            envia(*c,
                  Mensagem{Tipo::poke_recusado, m.item, "texto longo demais para o item \"" + nome + "\""});
            return;
        }
        // A copy: the handler may replace itself.
        if (TratadorPoke t = acha(nome)->tratador) t(nome, m.texto);
        if (!c->morta) envia(*c, Mensagem{Tipo::poke_aceito, m.item, {}});
        return;
    }
    case Tipo::request: {
        const Item* i = acha(m.item);
        if (!i)
            envia(*c, Mensagem{Tipo::request_recusado, m.item, "item desconhecido: \"" + m.item + "\""});
        else
            envia(*c, Mensagem{Tipo::resposta, m.item, texto_para_cliente(i->texto)});
        return;
    }
    case Tipo::fim:
        return esquece(*c, QStringLiteral("cliente encerrou a conversa"));
    default:
        return derruba(*c, QStringLiteral("quadro fora de lugar: ") + QString::fromUtf8(nome_tipo(m.tipo)));
    }
}

bool Servidor::envia(Conexao& c, const Mensagem& m) {
    std::string quadro;
    if (!codifica_em(quadro, m, opcoes_.quadro_maximo)) {
        // Only a refusal text can grow past the cap (it quotes the client's item); send it short.
        Mensagem curta = m;
        curta.texto.clear();
        if (!tem_texto(m.tipo) || !codifica_em(quadro, curta, opcoes_.quadro_maximo)) return false;
    }
    return envia(c, quadro);
}

bool Servidor::envia(Conexao& c, const std::string& quadro) {
    if (c.morta || c.socket->state() != QLocalSocket::ConnectedState) return false;
    const auto cabe = [&] {
        return static_cast<std::size_t>(c.socket->bytesToWrite()) + quadro.size() <= opcoes_.fila_maxima;
    };
    if (!cabe()) {
        c.socket->flush(); // hands what the kernel will take, without waiting
        if (!cabe()) {
            derruba(c, QStringLiteral("cliente não lê: fila de saída cheia"));
            return false;
        }
    }
    c.socket->write(quadro.data(), static_cast<qint64>(quadro.size()));
    return true;
}

void Servidor::derruba(Conexao& c, const QString& motivo) {
    if (c.morta) return;
    QLocalSocket* s = c.socket;
    disconnect(s, nullptr, this, nullptr);
    s->abort();
    s->deleteLater();
    esquece(c, motivo);
}

void Servidor::esquece(Conexao& c, const QString& motivo) {
    if (c.morta) return;
    c.morta = true;
    QLocalSocket* s = c.socket;
    disconnect(s, nullptr, this, nullptr);
    if (s->state() == QLocalSocket::UnconnectedState) {
        s->deleteLater();
    } else {
        // Whatever is queued (a refusal, the clean end) still goes out before the close.
        connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        QTimer::singleShot(espera_fechamento_ms, s, &QLocalSocket::abort);
        s->flush();
        s->disconnectFromServer();
    }
    const bool era_cliente = c.aceita;
    std::erase_if(conexoes_, [&](const auto& p) { return p.get() == &c; });
    if (era_cliente) emit cliente_saiu(motivo);
}

} // namespace korvel::ponte
