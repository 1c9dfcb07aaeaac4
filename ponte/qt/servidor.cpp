#include "ponte/qt/servidor.h"

#include "sistema/motivo_sistema.h"

#include <QFile>
#include <QLocalSocket>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <array>
#include <malloc.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace korvel::ponte {

namespace {
// A client that asked for the end but never reads it is closed anyway after this long.
constexpr int espera_fechamento_ms = 5000;
// Bytes handed to a socket ahead of what the kernel has taken; the rest waits in the
// conversation's queue, where the caps count it.
constexpr qint64 janela_socket = 64 * 1024;
// A refused peer is given this long to send its request before its socket is closed; so many
// at most wait at a time.
constexpr int espera_recusa_ms = 1000;
constexpr int recusas_maximas = 16;
// Out of descriptors with no spare left: the listener rests this long instead of spinning.
constexpr int pausa_sem_descritores_ms = 100;
// The allocator keeps the queues' freed blocks and by itself gives back only the top of its heap:
// once the queues hold this much less than at their height, the free memory goes back to the system.
constexpr std::size_t devolucao_minima = 4 * 1024 * 1024;

LimitesServidor limites(const OpcoesServidor& o) {
    return LimitesServidor{o.fila_maxima, o.filas_total_maximo, o.quadro_maximo, o.conexoes_maximas};
}

} // namespace

Servidor::Servidor(std::string servico, std::string topico, OpcoesServidor opcoes, QObject* parent)
    : QObject(parent), opcoes_(std::move(opcoes)),
      conversa_(std::move(servico), std::move(topico), limites(opcoes_)) {}

Servidor::~Servidor() {
    blockSignals(true);
    encerra();
}

std::optional<ErroPonte> Servidor::inicia() {
    if (escuta_.aberta()) return std::nullopt;
    const std::string& servico = conversa_.servico();
    if (!nome_servico_valido(servico))
        return ErroPonte{ErroPonte::Tipo::nome_invalido, "nome de serviço inválido: \"" + servico + "\"", {}};
    const std::string pasta = opcoes_.pasta.empty() ? pasta_padrao() : opcoes_.pasta;
    if (auto e = prepara_pasta(pasta, true))
        return ErroPonte{ErroPonte::Tipo::pasta_invalida, motivo_pasta(*e), e};
    const CaminhoSocket c = caminho_socket(pasta, servico);
    if (!c.ok()) return ErroPonte{ErroPonte::Tipo::nome_invalido, c.erro, {}};

    const std::string ja_roda = "O servidor " + servico + " já está em execução.";
    switch (trava_.obtem(c.caminho)) {
    case TravaServico::Resultado::ocupada:
        return ErroPonte{ErroPonte::Tipo::ja_em_execucao, ja_roda, {}};
    case TravaServico::Resultado::falhou:
        return ErroPonte{ErroPonte::Tipo::falha_socket, trava_.erro(), {}};
    case TravaServico::Resultado::obtida:
        break;
    }
    // A socket without its lock was left by a server that died and is replaced; one that still
    // answers belongs to a program that does not take the lock, and stays its own.
    if (QFile::exists(QString::fromStdString(c.caminho)) && socket_vivo(c.caminho)) {
        trava_.libera();
        return ErroPonte{ErroPonte::Tipo::ja_em_execucao, ja_roda, {}};
    }
    if (std::string e = escuta_.abre(c.caminho); !e.empty()) {
        trava_.libera();
        return ErroPonte{ErroPonte::Tipo::falha_socket, e, {}};
    }
    caminho_ = c.caminho;
    notificador_ = new QSocketNotifier(escuta_.descritor(), QSocketNotifier::Read, this);
    connect(notificador_, &QSocketNotifier::activated, this, &Servidor::aceita);
    return std::nullopt;
}

void Servidor::encerra() {
    conversa_.encerra();
    despacha();
    delete notificador_;
    notificador_ = nullptr;
    escuta_.fecha();
    trava_.libera();
}

bool Servidor::cria_item(const std::string& nome, std::string texto, TratadorPoke tratador) {
    return conversa_.cria_item(nome, std::move(texto), std::move(tratador));
}

bool Servidor::define_tratador(const std::string& nome, TratadorPoke tratador) {
    return conversa_.define_tratador(nome, std::move(tratador));
}

bool Servidor::define_texto(const std::string& nome, const std::string& texto) {
    const bool ok = conversa_.define_texto(nome, texto);
    despacha();
    return ok;
}

std::optional<std::string> Servidor::texto(const std::string& nome) const {
    return conversa_.texto(nome);
}

bool Servidor::existe(const std::string& nome) const {
    return conversa_.existe(nome);
}

void Servidor::aceita() {
    static const std::string recusa =
        *codifica(Mensagem{Tipo::conexao_recusada, {}, "o servidor está sem descritores livres"});
    while (escuta_.aberta()) {
        const Escuta::Aceite a = escuta_.aceita(recusa);
        switch (a.resultado) {
        case Escuta::Resultado::aceita:
            adota(a.fd);
            continue;
        case Escuta::Resultado::recusada:
            qWarning("ponte: conexão recusada por falta de descritores");
            continue;
        case Escuta::Resultado::nenhuma:
            return;
        case Escuta::Resultado::sem_descritores:
        case Escuta::Resultado::erro:
            // The connection stays waiting; try again shortly rather than spin or give up.
            qWarning("ponte: accept falhou: %s A escuta continua.", motivo_sistema(a.erro).c_str());
            notificador_->setEnabled(false);
            QTimer::singleShot(pausa_sem_descritores_ms, this, [this] {
                if (notificador_) notificador_->setEnabled(true);
            });
            return;
        }
    }
}

void Servidor::adota(int fd) {
    const ConversaServidor::Abertura ab = conversa_.abre();
    if (!ab.id) return recusa(fd, ab.recusa);
    const IdConexao id = *ab.id;
    auto* s = new QLocalSocket(this);
    if (!s->setSocketDescriptor(fd, QLocalSocket::ConnectedState, QIODevice::ReadWrite)) {
        ::close(fd);
        delete s;
        conversa_.perdeu(id);
        return;
    }
    sockets_[id] = s;
    connect(s, &QLocalSocket::readyRead, this, [this, id] { le(id); });
    connect(s, &QLocalSocket::bytesWritten, this, [this, id] { escoa(id); });
    connect(s, &QLocalSocket::disconnected, this, [this, id] {
        conversa_.perdeu(id);
        solta(id, false);
        despacha();
    });
    QTimer::singleShot(opcoes_.espera_conecta_ms, s, [this, id] {
        conversa_.expirou(id);
        despacha();
    });
    if (s->bytesAvailable() > 0) le(id);
}

void Servidor::recusa(int fd, const std::string& quadro) {
    [[maybe_unused]] const auto n = ::send(fd, quadro.data(), quadro.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (recusando_ >= recusas_maximas) {
        ::close(fd);
        return;
    }
    // Closed once the peer has sent its request (or after a while): closed earlier, the peer's
    // write of that request would fail and take the refusal with it.
    auto* aviso = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    ++recusando_;
    const auto fecha = [this, aviso, fd] {
        if (!aviso->isEnabled()) return;
        aviso->setEnabled(false);
        char lixo[512];
        while (::recv(fd, lixo, sizeof lixo, MSG_DONTWAIT) > 0) {
        }
        ::close(fd);
        --recusando_;
        aviso->deleteLater();
    };
    connect(aviso, &QSocketNotifier::activated, this, fecha);
    QTimer::singleShot(espera_recusa_ms, aviso, fecha);
}

void Servidor::le(IdConexao id) {
    std::array<char, 64 * 1024> bloco{};
    for (;;) {
        // Looked up each time: a poke handler may end this connection.
        auto it = sockets_.find(id);
        if (it == sockets_.end() || it->second->bytesAvailable() <= 0) break;
        const qint64 n = it->second->read(bloco.data(), static_cast<qint64>(bloco.size()));
        if (n <= 0) break;
        // A closing connection's input is read and dropped.
        conversa_.recebe(id, std::string_view(bloco.data(), static_cast<std::size_t>(n)));
    }
    despacha();
}

void Servidor::escoa(IdConexao id) {
    auto it = sockets_.find(id);
    if (it == sockets_.end()) return;
    QLocalSocket* s = it->second;
    // Until the kernel stops taking: then Qt holds some bytes and bytesWritten calls again.
    // (A flush made inside bytesWritten emits no second one, so the loop may not stop earlier.)
    for (;;) {
        bool escreveu = false;
        for (;;) {
            const std::string_view resto = conversa_.saida(id);
            const qint64 espaco = janela_socket - s->bytesToWrite();
            if (resto.empty() || espaco <= 0) break;
            const qint64 n =
                s->write(resto.data(), std::min<qint64>(espaco, static_cast<qint64>(resto.size())));
            if (n <= 0) break;
            conversa_.consumiu(id, static_cast<std::size_t>(n));
            escreveu = true;
        }
        if (!escreveu) break;
        s->flush();
        it = sockets_.find(id);
        if (it == sockets_.end() || it->second != s) return;
        if (s->bytesToWrite() > 0) break;
    }
    // flush() may have run this again, down to the close.
    it = sockets_.find(id);
    if (it == sockets_.end() || it->second != s) return;
    auto f = fechando_.find(id);
    if (f != fechando_.end() && !f->second && conversa_.saida(id).empty()) {
        f->second = true; // asked once
        QTimer::singleShot(espera_fechamento_ms, s, [this, id] {
            conversa_.perdeu(id);
            solta(id, true);
        });
        s->disconnectFromServer(); // after Qt's own buffer has gone out
    }
}

void Servidor::despacha() {
    for (;;) {
        const std::vector<EventoServidor> eventos = conversa_.eventos();
        if (eventos.empty()) break;
        for (const auto& e : eventos) {
            switch (e.tipo) {
            case EventoServidor::Tipo::entrou:
                emit cliente_entrou();
                break;
            case EventoServidor::Tipo::saiu:
                emit cliente_saiu(QString::fromStdString(e.motivo));
                break;
            case EventoServidor::Tipo::fecha:
                if (sockets_.count(e.conexao)) fechando_.try_emplace(e.conexao, false);
                break;
            case EventoServidor::Tipo::derruba:
                solta(e.conexao, true);
                break;
            }
        }
    }
    std::vector<IdConexao> ids;
    for (const auto& [id, s] : sockets_)
        ids.push_back(id);
    for (IdConexao id : ids)
        escoa(id);
    const std::size_t memoria = conversa_.memoria_filas();
    memoria_alta_ = std::max(memoria_alta_, memoria);
    if (memoria_alta_ - memoria >= devolucao_minima) {
        malloc_trim(0);
        memoria_alta_ = memoria;
    }
}

void Servidor::solta(IdConexao id, bool abortar) {
    auto it = sockets_.find(id);
    if (it == sockets_.end()) return;
    QLocalSocket* s = it->second;
    sockets_.erase(it);
    fechando_.erase(id);
    disconnect(s, nullptr, this, nullptr);
    if (abortar) s->abort();
    s->deleteLater();
}

} // namespace korvel::ponte
