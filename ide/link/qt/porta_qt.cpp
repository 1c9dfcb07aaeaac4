#include "ide/link/qt/porta_qt.h"

#include "ide/link/arquivo_porta.h"
#include "sistema/motivo_sistema.h"

#include <cerrno>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <poll.h>

namespace korvel::link::qt {

namespace {

// Qt puts back the settings it found at open when it closes, at once, while the last bytes of a
// write may still be on their way. The line's own settings are put in place before Qt opens, so
// that what it puts back is the line as it was used. The descriptor stays open until Qt has its
// own, so a pseudo-terminal's peer never sees the port go away in between; -1 when it cannot open
// (Qt's open then says why).
int ajusta_linha(const std::filesystem::path& caminho) {
    const int fd = ::open(caminho.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    termios t{};
    if (::tcgetattr(fd, &t) == 0) {
        ::cfmakeraw(&t);
        t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
        t.c_cflag |= CS8 | CLOCAL | CREAD;
        t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
        t.c_cc[VMIN] = 0;
        t.c_cc[VTIME] = 0;
        ::cfsetispeed(&t, B19200);
        ::cfsetospeed(&t, B19200);
        ::tcsetattr(fd, TCSANOW, &t);
    }
    return fd;
}

// The far end has gone: a hung-up terminal reads nothing and polls as ready for ever.
bool desligada(qintptr descritor) {
    if (descritor < 0) return false;
    pollfd p{static_cast<int>(descritor), POLLIN, 0};
    return ::poll(&p, 1, 0) == 1 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// Why the port did not open, as an errno value: the system's answer to our own open first; when that
// went through, only Qt's lock can have stopped it, which another program holding the port keeps.
int motivo_abertura(int erro_linha, QSerialPort::SerialPortError erro, int erro_qt) {
    int e = erro_linha;
    if (e == 0) {
        if (erro == QSerialPort::DeviceNotFoundError)
            e = ENODEV;
        else if (erro == QSerialPort::PermissionError)
            e = EBUSY;
        else
            e = erro_qt != 0 ? erro_qt : EIO;
    }
    // A device node that is not there is a device that is not there.
    return e == ENOENT ? ENODEV : e;
}

} // namespace

PortaSerialQt::PortaSerialQt(std::filesystem::path pasta_dispositivos, QObject* pai)
    : QObject(pai), pasta_(std::move(pasta_dispositivos)), nome_(porta_padrao) {
    connect(
        &porta_, &QSerialPort::readyRead, this,
        [this] {
            if (ao_receber) ao_receber();
        },
        Qt::QueuedConnection);
    connect(&porta_, &QSerialPort::errorOccurred, this, &PortaSerialQt::erro);
}

PortaSerialQt::~PortaSerialQt() = default;

void PortaSerialQt::erro(QSerialPort::SerialPortError e) {
    const int sistema = errno;
    if (abrindo_ || abandonando_) return; // what open() itself reports is judged there
    // A read notification that comes after a wait has already drained the pty reads nothing, which
    // Qt reports as a read error, or, when the read said "try again", as a resource error after
    // switching the read notifications off; a peer that is really gone reads EIO, or nothing from a
    // line that has hung up.
    const bool sem_par = desligada(porta_.handle());
    if (e == QSerialPort::ReadError && sistema != EIO && !sem_par) {
        porta_.clearError();
        return;
    }
    if (e == QSerialPort::ResourceError && (sistema == EAGAIN || sistema == EWOULDBLOCK) && !sem_par) {
        porta_.clearError();
        // A read switches them on again, and takes whatever came meanwhile.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (ao_receber) ao_receber();
            },
            Qt::QueuedConnection);
        return;
    }
    if (e == QSerialPort::ResourceError || e == QSerialPort::ReadError || e == QSerialPort::WriteError) {
        if (!perdida_)
            motivo_perda_ = "erro " + std::to_string(e) + " (errno " + std::to_string(sistema) +
                            "): " + porta_.errorString().toStdString();
        perdida_ = true;
        // Qt would go on retrying what it holds on the dead descriptor, at full speed, until the port
        // closes: let it go once the event that reported it has returned.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (perdida_) abandona();
            },
            Qt::QueuedConnection);
    }
}

void PortaSerialQt::abandona() {
    if (!porta_.isOpen()) return;
    abandonando_ = true;
    porta_.clear(QSerialPort::AllDirections); // nothing held for the dead port reaches the next one
    porta_.close();
    porta_.clearError();
    abandonando_ = false;
}

void PortaSerialQt::abre() {
    if (porta_.isOpen() && !perdida_) return;
    // A port that went away is opened afresh: the old descriptor leads nowhere.
    abandona();
    perdida_ = false;
    if (!nome_porta_valido(nome_))
        throw ErroPorta(ErroPorta::Tipo::nao_abriu, "Nome de porta inválido: \"" + nome_ + "\"");
    const std::filesystem::path caminho = caminho_porta(pasta_, nome_);
    porta_.setPortName(QString::fromStdString(caminho.string()));
    porta_.setBaudRate(QSerialPort::Baud19200);
    porta_.setDataBits(QSerialPort::Data8);
    porta_.setParity(QSerialPort::NoParity);
    porta_.setStopBits(QSerialPort::OneStop);
    porta_.setFlowControl(QSerialPort::NoFlowControl);
    abrindo_ = true;
    const int linha = ajusta_linha(caminho);
    const int erro_linha = linha < 0 ? errno : 0;
    const bool ok = porta_.open(QIODevice::ReadWrite);
    const int erro_qt = errno;
    if (linha >= 0) ::close(linha);
    if (ok) {
        // A pseudo-terminal has no modem lines: its refusal is no fault.
        porta_.setDataTerminalReady(false);
        porta_.setRequestToSend(false);
        // What the device kept while the port was closed answered a road that has ended (the CR of
        // an "E", a late debug reply): read first, it would hide the reply the next road waits for.
        porta_.clear(QSerialPort::Input);
        porta_.clearError();
    }
    abrindo_ = false;
    if (!ok) {
        const int motivo = motivo_abertura(erro_linha, porta_.error(), erro_qt);
        porta_.clearError();
        throw ErroPorta(ErroPorta::Tipo::nao_abriu, "Não foi possível abrir a porta de comunicação " +
                                                        caminho.string() + ".\n" + motivo_sistema(motivo));
    }
    perdida_ = false;
}

void PortaSerialQt::fecha() {
    if (perdida_) abandona(); // nothing can leave on a port that went away
    if (porta_.isOpen()) {
        // The driver sends what it holds before the port closes.
        while (::tcdrain(porta_.handle()) != 0 && errno == EINTR) {
        }
        porta_.close();
    }
    porta_.clearError();
    perdida_ = false;
}

bool PortaSerialQt::aberta() const {
    return porta_.isOpen();
}

void PortaSerialQt::purga() {
    if (!porta_.isOpen()) return;
    porta_.clear(QSerialPort::AllDirections);
    porta_.readAll();
}

void PortaSerialQt::escreve(std::string_view bytes) {
    // A lost port stays lost, also once let go, until it is closed or opened again.
    if (perdida_) throw ErroPorta(ErroPorta::Tipo::perdida, std::string(texto_porta_desconectada));
    if (!porta_.isOpen()) throw ErroPorta(ErroPorta::Tipo::fechada, "A porta de comunicação não está aberta");
    if (bytes.empty()) return;
    const qint64 n = porta_.write(bytes.data(), static_cast<qint64>(bytes.size()));
    const int prazo_ms = 1000 + 100 * static_cast<int>(bytes.size());
    bool ok = n == static_cast<qint64>(bytes.size());
    while (ok && porta_.bytesToWrite() > 0)
        ok = porta_.waitForBytesWritten(prazo_ms);
    if (!ok || perdida_) {
        if (!perdida_) motivo_perda_ = "escrita não concluída: " + porta_.errorString().toStdString();
        perdida_ = true;
        abandona();
        throw ErroPorta(ErroPorta::Tipo::perdida, std::string(texto_porta_desconectada));
    }
}

std::string PortaSerialQt::le() {
    if (!porta_.isOpen()) return {};
    const QByteArray b = porta_.readAll();
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

} // namespace korvel::link::qt
