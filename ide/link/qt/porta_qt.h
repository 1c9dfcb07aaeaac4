#pragma once
// The serial port on Qt SerialPort: 19200 baud, 8N1, no flow control, raw, DTR and RTS off. It opens
// the device folder + the port name, never a bare name that Qt would look up on its own.
//
// A write counts as done only when waitForBytesWritten() sees the bytes leave within 1000 ms plus
// 100 ms per byte: on a pseudo-terminal Qt's write() goes on succeeding after the peer has gone, so
// this is the check that finds a lost port. That failure, and a read or resource error reported by
// Qt, make the next write throw ErroPorta(perdida) with our own message (Qt's error text can be stale).
// A lost port is closed at once (Qt would otherwise retry its held bytes on the dead descriptor
// without end); the next open opens it afresh.
//
// Arrivals are announced through ao_receber from the event loop, never from inside a write. A port
// opened afresh starts with nothing received: what the device kept while it was closed is dropped.
//
// A close waits until the driver has sent every byte, and leaves the line at 19200 8N1: the last
// byte of a write ("E", avrdude's "V") reaches the controller at the line's own settings.

#include "ide/link/porta_serial.h"

#include <QObject>
#include <QSerialPort>

#include <filesystem>
#include <string>

namespace korvel::link::qt {

class PortaSerialQt : public QObject, public SerialTransport {
    Q_OBJECT
public:
    explicit PortaSerialQt(std::filesystem::path pasta_dispositivos, QObject* pai = nullptr);
    ~PortaSerialQt() override;

    void define_pasta(std::filesystem::path pasta) { pasta_ = std::move(pasta); }
    const std::filesystem::path& pasta() const { return pasta_; }

    void define_nome(const std::string& nome) override { nome_ = nome; }
    std::string nome() const override { return nome_; }
    void abre() override;
    void fecha() override;
    bool aberta() const override;
    void purga() override;
    void escreve(std::string_view bytes) override;
    std::string le() override;

    // The port failed under a read or a write since it opened.
    bool perdida() const { return perdida_; }
    // Why, as Qt and the system said it (for logs and failing tests).
    const std::string& motivo_perda() const { return motivo_perda_; }

private:
    void erro(QSerialPort::SerialPortError e);
    // Closes a port that went away, dropping what waits for it; it stays lost for escreve().
    void abandona();

    std::filesystem::path pasta_;
    std::string nome_;
    QSerialPort porta_;
    bool perdida_ = false;
    std::string motivo_perda_;
    bool abrindo_ = false;
    bool abandonando_ = false;
};

} // namespace korvel::link::qt
