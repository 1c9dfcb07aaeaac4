#pragma once
// A controller on the far side of the serial line, for tests and benchmarks: its running program
// (type query, debug queries, MODBUS cells, "prg" into the boot loader) and its boot loader (the
// download commands and enough AVR910 for avrdude). No I/O here: bytes go in with the time they
// arrived, and what the controller does comes out as timed actions that the pty server carries
// out, so every behaviour can be tested on a fake clock.
//
// Commands are framed by their first bytes and their length, never by CR: an index or data byte
// may be 13.

#include "tools/controlador_virtual/flash_virtual.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvel::ferramentas {

using Micros = std::int64_t;

// The live tables of the program the controller runs.
class TabelasPrograma {
public:
    virtual ~TabelasPrograma() = default;
    // The program starts from this flash (power-on, boot loader left, USB port back).
    virtual void reinicia(const std::vector<std::uint8_t>& flash, Micros agora) {
        (void)flash;
        (void)agora;
    }
    virtual void para() {} // off or in the boot loader: nothing runs
    virtual void avanca(Micros agora) { (void)agora; }
    // 'I', 'Q', 'R', 'T' (timer done), 'C' (counter done).
    virtual int bit(char familia, int n) = 0;
    // 'T' (timer accumulator), 'C' (counter accumulator), 'M'.
    virtual long valor(char familia, int n) = 0;
    virtual void entrada(int n, bool ligada) = 0;
    // Why the program does not run, or empty.
    virtual std::string erro() const { return {}; }
};

// Tables that hold what they are given: the controller without a program image.
class TabelasFixas : public TabelasPrograma {
public:
    int bit(char familia, int n) override;
    long valor(char familia, int n) override;
    void entrada(int n, bool ligada) override { define_bit('I', n, ligada); }
    void define_bit(char familia, int n, bool v) { bits_[{familia, n}] = v ? 1 : 0; }
    void define_valor(char familia, int n, long v) { valores_[{familia, n}] = v; }

private:
    std::map<std::pair<char, int>, int> bits_;
    std::map<std::pair<char, int>, long> valores_;
};

// Faults to inject, each off by default.
struct Falhas {
    bool silencio = false; // nothing is answered
    Micros atraso = 0;     // every reply leaves this late
    int partes = 1;        // every reply in this many writes
    Micros intervalo_partes = 20'000;
    std::string lixo;        // sent before every reply
    int descarta = 0;        // the n-th reply (from 1) is never sent
    int desconecta_apos = 0; // the port goes away at the n-th command (from 1), unanswered
    // The line itself carries this text every `intervalo_ruido`, powered or not: another talker,
    // or a floating line.
    std::string ruido;
    Micros intervalo_ruido = 1'000;
};

struct Configuracao {
    int modelo = 5;
    std::string codigo;                 // answer to "V"; empty: the model's code
    std::string tipo;                   // answer to "TC\r"; empty: "IHM2" for avrdude models, else "IHM1"
    std::string ack;                    // answer to "Z"; empty: "YSBLD\r" for model 33, else "OK\r"
    bool m_cr_sozinho = false;          // "M" answered by a lone CR
    std::string mcu;                    // empty: the model's chip
    bool ligado = true;                 // powered (and running) from the start
    Micros janela_boot = 1'000'000;     // the boot loader listens this long after power-on
    Micros volta_usb = 3'000'000;       // USB models: the port is back this long after "prg"
    Micros quadro_incompleto = 500'000; // a command cut short is dropped after this silence
    Falhas falhas;
};

struct Acao {
    enum class Tipo { envia, desconecta, reconecta };
    Tipo tipo;
    Micros quando;
    std::string bytes;
};

enum class Modo { desligado, janela_boot, boot, rodando };

// One command as received, for tests that assert the exact byte streams.
struct Comando {
    Micros quando;
    Modo modo;
    std::string bytes;
};

class ControladorVirtual {
public:
    // nullptr tables: fixed tables (all zero until set).
    explicit ControladorVirtual(Configuracao c, std::unique_ptr<TabelasPrograma> tabelas = nullptr);

    // A command is answered from the tables as the last scan left them, as the firmware answers
    // between scans: receiving runs no scan, so a slow simulated chip never delays a reply.
    void recebe(std::string_view bytes, Micros agora);
    void tempo(Micros agora); // timed events: end of the boot window, the USB port back, scans
    void liga(Micros agora);
    void desliga(Micros agora);

    std::vector<Acao> retira_acoes();

    Modo modo() const { return modo_; }
    bool porta_presente() const { return porta_presente_; }
    const Configuracao& configuracao() const { return config_; }
    Configuracao& configuracao() { return config_; }
    FlashVirtual& flash() { return flash_; }
    const FlashVirtual& flash() const { return flash_; }
    TabelasPrograma& tabelas() { return *tabelas_; }
    const std::vector<Comando>& comandos() const { return comandos_; }
    const std::vector<std::string>& registro() const { return registro_; }
    int celula(int n) const { return n >= 0 && n < 256 ? celulas_[static_cast<std::size_t>(n)] : 0; }
    void define_celula(int n, int v) {
        if (n >= 0 && n < 256) celulas_[static_cast<std::size_t>(n)] = v;
    }
    // Loads an Intel HEX file into the flash (the factory image); false with the reason.
    bool carrega_hex(const std::string& caminho, std::string& erro);
    // Puts a whole flash image in place (the factory image); a running program restarts from it.
    void carrega_flash(const std::vector<std::uint8_t>& imagem);

    // Commands received in one mode, concatenated: the stream a test compares.
    std::string fluxo(Modo m) const;

private:
    void eventos(Micros agora); // the timed events but the scans
    void processa(Micros agora);
    void executa_rodando(std::string_view cmd, Micros agora);
    void executa_boot(std::string_view cmd, Micros agora);
    void responde(std::string bytes, Micros agora);
    void anota(Micros agora, char marca, std::string_view texto);
    void anota_perigos(Micros agora);
    void entra_rodando(Micros agora);
    std::string resposta_debug(std::string_view cmd);

    Configuracao config_;
    std::unique_ptr<TabelasPrograma> tabelas_;
    FlashVirtual flash_;
    Modo modo_ = Modo::desligado;
    bool porta_presente_ = true;
    std::optional<Micros> fim_janela_;
    std::optional<Micros> volta_porta_;
    std::optional<Micros> proximo_ruido_;
    std::string pendente_;
    Micros ultimo_byte_ = 0;
    int respostas_ = 0;
    int ncomandos_ = 0;
    std::size_t perigos_anotados_ = 0;
    std::vector<int> celulas_ = std::vector<int>(256, 0);
    std::vector<Acao> acoes_;
    std::vector<Comando> comandos_;
    std::vector<std::string> registro_;
};

// Bytes as a log shows them: printable ASCII as is, CR as \r, the rest as \xNN.
std::string escapa(std::string_view bytes);
const char* nome_modo(Modo m);

} // namespace korvel::ferramentas
