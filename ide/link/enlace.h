#pragma once
// The receive side of the serial link and the one reply parser, `trataserial`. Everything that
// arrives is appended to `buffer_serial`; the parser decides what it means from the mode flags that
// the sequences set, and hands what it recognised to the branch each sequence plugs in.
//
// When the parser runs:
// - one settle period (`periodo_assentamento_ms`) after the last byte of a burst, CR or not
//   (Timer6Timer): the whole parser, including the probe and recovery decodes, which take the text
//   received since their previous run (the answer to "V" has no CR);
// - at once, when a burst holds a CR: only the CR branches (MODBUS, acknowledgement, debug, download),
//   so a sequence waiting on a line need not wait for the settle period.
// Each CR of the buffer acts on the CR branches once, whichever of the two runs saw it first, and only
// once the buffer holds at least two bytes (a lone CR waits for more). A run looks only at the bytes
// no run has seen before.
//
// The buffer keeps at most `limite_buffer_serial` bytes, the newest: a flood (a pty or a USB device
// has no 19200-baud limit) loses its oldest bytes instead of growing the buffer. The limit lies well
// above the longest reply any branch reads, and the branches empty the buffer or act on it long
// before it fills, so no valid exchange ever loses a byte. Positions and lengths the branches test
// count every byte received since the buffer was last emptied, the dropped ones too.
//
// The Qt room calls recebe() when the port has bytes and restarts its 16 ms single-shot Timer6, whose
// time-out calls Timer6Timer(). Tests call passo() after moving a fake clock.

#include "ide/link/dono_porta.h"
#include "ide/link/marca_gravacao.h"
#include "ide/link/porta_serial.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace korvel::link {

inline constexpr char CR = '\r';
inline constexpr int periodo_assentamento_ms = 16;
// Above the longest reply the parser reads: "I" and 60 input states and CR for "VI\r".
inline constexpr std::size_t limite_buffer_serial = 256;

// The parser's mode flags; each sequence sets and clears its own.
struct ModosEnlace {
    bool testando_controlador = false; // the model probe runs
    bool atualizando_firmware = false; // recovery decode (recovery, avrdude write)
    bool aguarda_ack_boot = false;     // recovery waits for the boot loader's acknowledgement
    bool depuracao_ativa = false;      // online debugging
    bool gravando_serial = false;      // serial page download
    bool consulta_modbus = false;      // a MODBUS cell read of the settings window is outstanding
};

// The model code at the start of `texto`: "01".."67", "69" or "70" give the number, anything else 0.
int decodifica_codigo_modelo(std::string_view texto);

class Enlace {
public:
    Enlace(SerialTransport& porta, const Relogio& relogio, std::size_t limite = limite_buffer_serial);
    Enlace(const Enlace&) = delete;
    Enlace& operator=(const Enlace&) = delete;

    SerialTransport& porta() { return porta_; }
    // Every road asks here before it opens the port.
    DonoPorta& dono_porta() { return dono_porta_; }
    // The mark of a write in progress; the roads that would start a half-written program
    // ask it before they send.
    MarcaGravacao& marca_gravacao() { return marca_gravacao_; }
    const Relogio& relogio() const { return relogio_; }

    // What the sequences plug into the parser. Each is called from inside a parser run; one that
    // writes may throw ErroPorta, which ends the run and reaches the caller of recebe()/Timer6Timer().
    struct Ramos {
        // The probe and recovery decodes: `modelo_respondido` has just been set from `resposta`.
        std::function<void(const std::string& resposta)> sonda;
        std::function<void(const std::string& resposta)> recuperacao;
        // One debug reply, the whole text taken out of the buffer (CR included).
        std::function<void(const std::string& resposta)> depuracao;
        // One download step per CR.
        std::function<void()> passo_download;
        // MODBUS cell replies: the state cell ("?281" / "?280") and the address cell's digits.
        std::function<void(bool ativado)> modbus_estado;
        std::function<void(const std::string& endereco)> modbus_endereco;
    };
    Ramos ramos;
    ModosEnlace modos;
    // `tipo_controlador`: the acknowledgement of model 33's boot loader is told by its text.
    std::function<int()> modelo_atual;

    // Shared results of the parser and the sequences.
    int modelo_respondido = 0;      // the boot loader's model code, 0 for none
    bool controlador_ok = false;    // the probe passed or timed out: a write may go on
    bool boot_respondeu = false;    // the boot loader acknowledged (recovery)
    bool resposta_recebida = false; // a debug reply was parsed
    bool grava_via_avrdude = false; // the last write's model is written by avrdude

    // The newest bytes received since the buffer was last emptied, at most limite_buffer() of them.
    const std::string& buffer_serial() const { return buffer_; }
    std::size_t limite_buffer() const { return limite_; }
    // The senders that expect a reply empty the buffer first.
    void esvazia_buffer();

    // Receive path: reads what the port has, appends it, restarts the settle period and runs the CR
    // branches at once when a CR came.
    void recebe();
    // Appends bytes that arrived by another road (tests, the fuzz target).
    void acrescenta(std::string_view bytes);

    // The settle period ended: the whole parser runs once.
    void Timer6Timer();
    // When the pending settle period ends, if one is pending.
    std::optional<std::int64_t> prazo_assentamento() const { return prazo_; }
    // Runs Timer6Timer() if the settle period has passed on the clock.
    void passo();

    // One parser run over the buffer as it stands; `so_cr` limits it to the CR branches.
    void trataserial(bool so_cr = false);

private:
    void ramo_modbus(std::string_view s);
    void decodifica(const std::function<void(const std::string&)>& ramo);
    void limita();

    SerialTransport& porta_;
    DonoPorta dono_porta_;
    MarcaGravacao marca_gravacao_;
    const Relogio& relogio_;
    std::size_t limite_;
    std::string buffer_;
    // Positions count from the last emptying: the buffer holds positions descartados_ + 1 on, and
    // the CRs of positions 1..vistos_ have been acted on (vistos_ >= descartados_).
    std::size_t descartados_ = 0;
    std::size_t vistos_ = 0;
    std::uint64_t esvaziamentos_ = 0; // a run tells by it that a branch emptied the buffer
    std::optional<std::int64_t> prazo_;
    bool executando_ = false;
    bool cr_pendente_ = false;
};

} // namespace korvel::link
