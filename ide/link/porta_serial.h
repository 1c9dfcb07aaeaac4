#pragma once
// The one serial port to the controller, seen by the link core through a small interface: the Qt room
// implements it on Qt SerialPort, tests with a fake. Bytes are bytes: nothing is framed or converted.
//
// Rules every implementation keeps:
// - abre() opens the port named by define_nome(), resolved under the device folder (never the bare
//   name); it does nothing when the port is open and throws ErroPorta(nao_abriu) when it cannot open.
//   A port it opens holds nothing received before: bytes that came while it was closed are dropped.
// - fecha() does nothing when the port is closed.
// - escreve() returns once the bytes have left; it throws ErroPorta(fechada) on a closed port (nothing
//   is sent or queued) and ErroPorta(perdida) when the write does not complete in time or the port
//   reported a read or resource error since it opened.
// - le() returns at once with what has arrived (possibly nothing); it never throws.
// - ao_receber is called (on the owner's thread) whenever bytes are waiting to be read.

#include <chrono>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace korvel::link {

// What the sequences that catch a port error report (title "ERRO !!!").
inline constexpr std::string_view texto_porta_desconectada = "Porta Comunicação Desconectada";

class ErroPorta : public std::runtime_error {
public:
    enum class Tipo {
        nao_abriu, // open failed
        fechada,   // a write on a closed port
        perdida,   // the port went away under a write or a read
    };
    ErroPorta(Tipo tipo, const std::string& texto) : std::runtime_error(texto), tipo_(tipo) {}
    Tipo tipo() const { return tipo_; }

private:
    Tipo tipo_;
};

class SerialTransport {
public:
    virtual ~SerialTransport() = default;

    // The port name ("ttyS0"), as "config.prx" and the port dialog hold it. Takes effect at the next
    // open.
    virtual void define_nome(const std::string& nome) = 0;
    virtual std::string nome() const = 0;

    virtual void abre() = 0;
    virtual void fecha() = 0;
    virtual bool aberta() const = 0;
    // Discards what waits in both directions.
    virtual void purga() = 0;
    virtual void escreve(std::string_view bytes) = 0;
    virtual std::string le() = 0;

    std::function<void()> ao_receber;
};

// Milliseconds on a monotonic clock; the Qt room reads the steady clock, tests move a fake one.
class Relogio {
public:
    virtual ~Relogio() = default;
    virtual std::int64_t agora_ms() const = 0;
};

class RelogioSistema : public Relogio {
public:
    std::int64_t agora_ms() const override {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
};

} // namespace korvel::link
