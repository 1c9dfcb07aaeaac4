/*
 * Simulates a controller's serial side on a clock the caller drives. Bytes handed to recebe
 * collect in pendente_, and processa cuts commands out of it by the current mode's framing: a
 * length table when running, the first byte in the boot loader. It then runs each one through
 * executa_rodando or executa_boot. Replies and port losses and returns are never written out
 * directly; they are queued as timestamped Acao entries, shaped by injected faults in responde,
 * for the caller to drain with retira_acoes. Time moves only through the times given to recebe and
 * tempo, where eventos ends the boot window, brings a USB port back, emits noise and drops stale
 * partial frames. Boot commands drive the flash model, whose hazards reach the text log once each,
 * and debug queries read TabelasPrograma, restarted from the flash whenever the program starts
 * running.
 */
#include "tools/controlador_virtual/controlador_virtual.h"

#include "ide/modelos/modelos.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace korvel::ferramentas {

namespace {

constexpr char CR = '\r';

// Resolves the AVR part: an explicit mcu wins, otherwise the model's; an unknown model or part
// throws invalid_argument, which makes the controller's constructor throw.
const ParteAvr& parte_do_modelo(const Configuracao& c) {
    std::string mcu = c.mcu;
    if (mcu.empty()) {
        const auto m = modelos::modelo(c.modelo);
        if (!m) throw std::invalid_argument("no model " + std::to_string(c.modelo));
        mcu = std::string(m->mcu);
    }
    const ParteAvr* p = parte_avr(mcu);
    if (!p) throw std::invalid_argument("no AVR part " + mcu);
    return *p;
}

// A running-mode command: its fixed leading bytes, its whole length, and whether its last byte
// must be CR.
struct Formato {
    std::string_view prefixo;
    std::size_t tamanho;
    bool termina_em_cr;
};

// Commands of the running program. The MODBUS frame is the broadcast that writes register 0x95.
constexpr Formato formatos_rodando[] = {
    {"\r", 1, false},    {"TC\r", 3, false},
    {"prg\r", 4, false}, {"VI\r", 3, false},
    {"VQ\r", 3, false},  {"VR", 4, true},
    {"CT", 4, true},     {"TA", 4, true},
    {"CC", 4, true},     {"CA", 4, true},
    {"RM", 4, true},     {"RE", 4, true},
    {"WE", 6, true},     {std::string_view("\x00\x06\x00\x95", 4), 8, false},
};

// Length of the command that starts `p`: 0 when more bytes are needed, -1 when none starts there.
int comprimento_rodando(std::string_view p) {
    // Scans every format: a prefix match that is still too short marks the buffer as waiting, and
    // a full-length match failing the CR check is skipped. "VR\x05\r" gives 4 from the "VR" entry,
    // "VR" alone gives 0, "VR\x05X" gives -1.
    bool falta = false;
    for (const Formato& f : formatos_rodando) {
        // Only the bytes present are compared, so "T" still matches both "TC\r" and "TA".
        const std::size_t n = std::min(p.size(), f.prefixo.size());
        if (p.substr(0, n) != f.prefixo.substr(0, n)) continue;
        if (p.size() < f.tamanho) {
            falta = true;
            continue;
        }
        // The CR is checked at the end position, not searched for, so a data byte equal to CR, as
        // index 13, does not end the command early.
        if (f.termina_em_cr && p[f.tamanho - 1] != CR) continue;
        return static_cast<int>(f.tamanho);
    }
    return falta ? 0 : -1;
}

// Boot loader commands are fixed by their first byte; an unknown byte is a command of its own.
std::size_t comprimento_boot(char c) {
    switch (c) {
    case 'c':
    case 'C':
    case 'T':
    case 'x':
    case 'y':
        // Two-byte commands carry one data byte; 'M' and 'A' carry a big-endian word address; '.'
        // carries four bytes.
        return 2;
    case 'M':
    case 'A':
        return 3;
    case '.':
        return 5;
    default:
        return 1;
    }
}

// MODBUS CRC-16 with initial value 0xFFFF, processed bit by bit; the frame carries its low byte
// first.
std::uint16_t crc_modbus(std::string_view d) {
    std::uint16_t crc = 0xFFFF;
    for (char ch : d) {
        crc ^= static_cast<std::uint8_t>(ch);
        for (int i = 0; i < 8; ++i)
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001)
                            : static_cast<std::uint16_t>(crc >> 1);
    }
    return crc;
}

// Byte as unsigned 0..255, so chars above 0x7F do not sign-extend.
unsigned u8(char c) {
    return static_cast<std::uint8_t>(c);
}

} // namespace

const char* nome_modo(Modo m) {
    switch (m) {
    case Modo::desligado:
        return "desligado";
    case Modo::janela_boot:
        return "janela_boot";
    case Modo::boot:
        return "boot";
    case Modo::rodando:
        return "rodando";
    }
    // Reached only for a value outside the enumerators.
    return "?";
}

// Makes bytes readable for the log: CR as \r, backslash doubled, printable ASCII kept, every other
// byte as \xHH in capitals; CR, 0x01, 'A' become the text \r\x01A.
std::string escapa(std::string_view bytes) {
    std::string s;
    for (char ch : bytes) {
        const unsigned c = u8(ch);
        if (c == 13)
            s += "\\r";
        else if (c == '\\')
            s += "\\\\";
        else if (c >= 32 && c < 127)
            s += ch;
        else {
            char b[8];
            std::snprintf(b, sizeof b, "\\x%02X", c);
            s += b;
        }
    }
    return s;
}

// Bits and values never defined read as 0.
int TabelasFixas::bit(char familia, int n) {
    const auto i = bits_.find({familia, n});
    return i == bits_.end() ? 0 : i->second;
}

long TabelasFixas::valor(char familia, int n) {
    const auto i = valores_.find({familia, n});
    return i == valores_.end() ? 0 : i->second;
}

// A null table source falls back to TabelasFixas, and the flash part may throw. Empty codigo, tipo
// and ack take defaults: the model's code; "IHM2" for models written through avrdude and "IHM1"
// otherwise; "YSBLD\r" for model 33 and "OK\r" otherwise.
ControladorVirtual::ControladorVirtual(Configuracao c, std::unique_ptr<TabelasPrograma> tabelas)
    : config_(std::move(c)), tabelas_(tabelas ? std::move(tabelas) : std::make_unique<TabelasFixas>()),
      flash_(parte_do_modelo(config_)) {
    const auto m = modelos::modelo(config_.modelo);
    if (config_.codigo.empty() && m) config_.codigo = std::string(m->codigo_modelo);
    if (config_.tipo.empty())
        config_.tipo = m && m->via_gravacao == modelos::ViaGravacao::avrdude ? "IHM2" : "IHM1";
    if (config_.ack.empty()) config_.ack = config_.modelo == 33 ? "YSBLD\r" : "OK\r";
    // A controller that starts powered skips the boot window and runs the flash from time 0, with
    // no log line.
    if (config_.ligado) {
        modo_ = Modo::rodando;
        tabelas_->reinicia(flash_.bytes(), 0);
    }
}

// Copies at most the flash size, ignoring any excess; a running controller restarts its program on
// the new image and logs it.
void ControladorVirtual::carrega_flash(const std::vector<std::uint8_t>& imagem) {
    auto& f = flash_.bytes();
    std::copy_n(imagem.begin(), std::min(imagem.size(), f.size()), f.begin());
    if (modo_ == Modo::rodando) entra_rodando(0);
}

// Reads Intel HEX records into the flash: types 2 and 4 set the base address, type 0 writes data,
// other types are skipped. Fails with erro on an unreadable file, a malformed record or data past
// the flash end; records before the failing one stay written.
bool ControladorVirtual::carrega_hex(const std::string& caminho, std::string& erro) {
    std::ifstream in(caminho);
    if (!in) {
        erro = "cannot read " + caminho;
        return false;
    }
    std::string linha;
    std::uint32_t base = 0;
    auto& f = flash_.bytes();
    while (std::getline(in, linha)) {
        // Strips the CR of files with CRLF line ends.
        if (!linha.empty() && linha.back() == '\r') linha.pop_back();
        if (linha.empty()) continue;
        auto byte_em = [&](std::size_t i) -> unsigned {
            return static_cast<unsigned>(std::stoul(linha.substr(1 + 2 * i, 2), nullptr, 16));
        };
        try {
            // A record needs 11 characters plus two per data byte: colon, count, address, type,
            // data and checksum. A non-hex pair makes stoul throw, caught below as malformed.
            if (linha[0] != ':' || linha.size() < 11 || linha.size() < 11 + 2 * byte_em(0))
                throw std::invalid_argument("");
            const unsigned n = byte_em(0), tipo = byte_em(3);
            if (tipo == 2 || tipo == 4) {
                const std::uint32_t v = (byte_em(4) << 8) | byte_em(5);
                // Type 2 is a segment base shifted by 4, type 4 the upper 16 bits: 0x0001 as type
                // 4 gives base 0x10000.
                base = tipo == 2 ? v << 4 : v << 16;
                continue;
            }
            if (tipo != 0) continue;
            const std::uint32_t endereco = base + ((byte_em(1) << 8) | byte_em(2));
            // A record of 16 bytes at 0x1FF8 in an 8 KB flash ends at 0x2008 and is refused.
            if (endereco + n > f.size()) {
                erro = "record beyond the flash in " + caminho;
                return false;
            }
            for (unsigned i = 0; i < n; ++i)
                f[endereco + i] = static_cast<std::uint8_t>(byte_em(4 + i));
        } catch (const std::exception&) {
            erro = "malformed record in " + caminho + ": " + linha;
            return false;
        }
    }
    // Restarts the tables from the new flash without a log line, unlike carrega_flash.
    if (modo_ == Modo::rodando) tabelas_->reinicia(f, 0);
    return true;
}

void ControladorVirtual::anota(Micros agora, char marca, std::string_view texto) {
    char b[32];
    // Time in milliseconds with three decimals, then the marker: 1500 µs and '<' give "     1.500
    // < ".
    std::snprintf(b, sizeof b, "%10.3f %c ", static_cast<double>(agora) / 1000.0, marca);
    registro_.push_back(b + std::string(texto));
}

void ControladorVirtual::anota_perigos(Micros agora) {
    const auto& p = flash_.perigos();
    // perigos_anotados_ counts the hazards already logged, so each is logged once, in order,
    // however often this runs.
    for (; perigos_anotados_ < p.size(); ++perigos_anotados_)
        anota(agora, '!',
              std::string(nome_perigo(p[perigos_anotados_].tipo)) + ": " + p[perigos_anotados_].descricao);
}

// Bytes of every command received in mode m; commands taken in the boot window are recorded as
// boot.
std::string ControladorVirtual::fluxo(Modo m) const {
    std::string s;
    for (const Comando& c : comandos_)
        if (c.modo == m) s += c.bytes;
    return s;
}

std::vector<Acao> ControladorVirtual::retira_acoes() {
    std::vector<Acao> a;
    // Swapping leaves the queue empty, so each action is handed out once.
    a.swap(acoes_);
    return a;
}

void ControladorVirtual::liga(Micros agora) {
    // Only a controller that is off powers on; it opens the boot window and drops any stale
    // pending bytes.
    if (modo_ != Modo::desligado) return;
    anota(agora, '*', "power on");
    pendente_.clear();
    modo_ = Modo::janela_boot;
    fim_janela_ = agora + config_.janela_boot;
}

void ControladorVirtual::desliga(Micros agora) {
    if (modo_ == Modo::desligado) return;
    anota(agora, '*', "power off");
    // encerra is the same flash step E takes, and any hazard it records is logged before the
    // tables stop.
    flash_.encerra();
    anota_perigos(agora);
    tabelas_->para();
    pendente_.clear();
    fim_janela_.reset();
    modo_ = Modo::desligado;
}

// Shared by the window's end, the port's return, E and carrega_flash: restarts the tables from the
// flash at agora and logs whether they run, with their error if not.
void ControladorVirtual::entra_rodando(Micros agora) {
    modo_ = Modo::rodando;
    fim_janela_.reset();
    tabelas_->reinicia(flash_.bytes(), agora);
    const std::string e = tabelas_->erro();
    anota(agora, '*', e.empty() ? "program running" : "program not running: " + e);
}

// Events first, so a window ending at this instant switches to running before the program is
// advanced.
void ControladorVirtual::tempo(Micros agora) {
    eventos(agora);
    if (modo_ == Modo::rodando) tabelas_->avanca(agora);
}

void ControladorVirtual::eventos(Micros agora) {
    const Falhas& f = config_.falhas;
    if (f.ruido.empty()) {
        proximo_ruido_.reset();
    } else {
        if (!proximo_ruido_) proximo_ruido_ = agora;
        // Noise is due from the first call after it is set, one envia action per interval up to
        // agora; the interval is at least 1 so the loop always ends.
        for (; *proximo_ruido_ <= agora; *proximo_ruido_ += std::max<Micros>(f.intervalo_ruido, 1))
            acoes_.push_back({Acao::Tipo::envia, *proximo_ruido_, f.ruido});
    }
    // The window ends only if no boot command held the boot loader, since holding it resets
    // fim_janela_.
    if (fim_janela_ && modo_ == Modo::janela_boot && agora >= *fim_janela_) {
        anota(agora, '*', "boot window over");
        entra_rodando(agora);
    }
    // The USB port returns with a reconnect action and the program running.
    if (volta_porta_ && agora >= *volta_porta_) {
        volta_porta_.reset();
        porta_presente_ = true;
        acoes_.push_back({Acao::Tipo::reconecta, agora, {}});
        anota(agora, '*', "port back");
        entra_rodando(agora);
    }
    // Pending bytes are dropped and logged once quadro_incompleto has passed since the last byte
    // arrived.
    if (!pendente_.empty() && agora - ultimo_byte_ >= config_.quadro_incompleto) {
        anota(agora, '?', "incomplete, dropped: " + escapa(pendente_));
        pendente_.clear();
    }
}

// Bytes are lost without a log line while the port is gone, and logged but not parsed while the
// power is off.
void ControladorVirtual::recebe(std::string_view bytes, Micros agora) {
    if (bytes.empty()) return;
    if (!porta_presente_) return;
    if (modo_ == Modo::desligado) {
        anota(agora, 'x', "while off: " + escapa(bytes));
        return;
    }
    // Events run before ultimo_byte_ is updated, so the silence since the previous byte can still
    // drop a stale partial frame before the new bytes join it.
    eventos(agora);
    pendente_.append(bytes);
    ultimo_byte_ = agora;
    processa(agora);
}

void ControladorVirtual::processa(Micros agora) {
    // Mode and port are checked on each pass because a command can change them mid-buffer: after
    // "prg\r" the remaining bytes are framed as boot commands.
    while (!pendente_.empty() && porta_presente_ && modo_ != Modo::desligado) {
        const bool boot = modo_ == Modo::boot || modo_ == Modo::janela_boot;
        std::size_t n;
        // The boot window parses boot commands too; the first one taken there moves the mode to
        // boot.
        if (boot) {
            n = comprimento_boot(pendente_[0]);
            if (pendente_.size() < n) return;
        } else {
            const int r = comprimento_rodando(pendente_);
            if (r == 0) return;
            // A byte that starts no command is dropped alone and parsing resumes at the next, so
            // junk before a command costs only its own bytes.
            if (r < 0) {
                anota(agora, '?', "no command starts with " + escapa(pendente_.substr(0, 1)));
                pendente_.erase(0, 1);
                continue;
            }
            n = static_cast<std::size_t>(r);
        }
        const std::string cmd = pendente_.substr(0, n);
        pendente_.erase(0, n);
        // Each command is recorded and logged before it runs, so the record keeps even the one
        // that triggers an injected disconnect.
        comandos_.push_back({agora, boot ? Modo::boot : Modo::rodando, cmd});
        anota(agora, '<', std::string(boot ? "boot " : "run ") + escapa(cmd));
        ++ncomandos_;
        // The injected disconnect fires on the desconecta_apos-th command, before that command
        // runs; the flash is finished and nothing schedules the port's return.
        if (config_.falhas.desconecta_apos > 0 && ncomandos_ == config_.falhas.desconecta_apos) {
            anota(agora, '*', "port gone (injected)");
            flash_.encerra();
            anota_perigos(agora);
            porta_presente_ = false;
            pendente_.clear();
            acoes_.push_back({Acao::Tipo::desconecta, agora, {}});
            return;
        }
        if (boot)
            executa_boot(cmd, agora);
        else
            executa_rodando(cmd, agora);
    }
}

// Every reply counts, even silent or dropped ones, so descarta names the n-th reply. What is sent
// is the junk prefix plus the reply, split into pieces of ceil(size/partes) bytes, the first at
// agora + atraso and each later one intervalo_partes after: "IHM1" in two parts gives "IH" and
// "M1".
void ControladorVirtual::responde(std::string bytes, Micros agora) {
    ++respostas_;
    const Falhas& f = config_.falhas;
    if (f.silencio) {
        anota(agora, '>', "(silent) " + escapa(bytes));
        return;
    }
    if (f.descarta == respostas_) {
        anota(agora, '>', "(dropped) " + escapa(bytes));
        return;
    }
    bytes = f.lixo + bytes;
    anota(agora, '>', escapa(bytes));
    const Micros t = agora + f.atraso;
    // partes below 1 is treated as 1.
    const std::size_t partes = static_cast<std::size_t>(std::max(1, f.partes));
    const std::size_t passo = (bytes.size() + partes - 1) / partes;
    for (std::size_t i = 0, k = 0; i < bytes.size(); i += passo, ++k)
        acoes_.push_back(
            {Acao::Tipo::envia, t + static_cast<Micros>(k) * f.intervalo_partes, bytes.substr(i, passo)});
}

// cmd[2] is the index as one raw byte, 0..255. Bit replies end in '0' or '1', value replies in the
// decimal value: "TA" for timer 3 holding 250 gives "TA3250\r".
std::string ControladorVirtual::resposta_debug(std::string_view cmd) {
    const auto m = modelos::modelo(config_.modelo);
    const int n = static_cast<int>(u8(cmd[2]));
    const std::string idx = std::to_string(n);
    auto b = [&](char fam) { return std::string(1, tabelas_->bit(fam, n) ? '1' : '0'); };
    auto v = [&](char fam) { return std::to_string(tabelas_->valor(fam, n)); };
    const std::string_view c = cmd.substr(0, 2);
    // VI and VQ list bits 1 to n, n being the highest debug input or the model's output count;
    // without a model the list is empty.
    if (c == "VI" || c == "VQ") {
        int total = 0;
        if (m) {
            if (c == "VI")
                for (const auto& f : m->entradas_depuracao)
                    total = std::max(total, f.ultima);
            else
                total = m->saidas_depuracao;
        }
        std::string s(1, c[1]);
        for (int k = 1; k <= total; ++k)
            s += tabelas_->bit(c[1], k) ? '1' : '0';
        return s + CR;
    }
    if (c == "VR") return "R" + idx + b('R') + CR;
    if (c == "CT") return "T" + idx + b('T') + CR;
    if (c == "CC") return "C" + idx + b('C') + CR;
    if (c == "TA") return "TA" + idx + v('T') + CR;
    if (c == "CA") return "CA" + idx + v('C') + CR;
    return "M" + idx + v('M') + CR; // "RM"
}

void ControladorVirtual::executa_rodando(std::string_view cmd, Micros agora) {
    // The program is advanced to the arrival time first, so replies carry its state at that
    // moment.
    tabelas_->avanca(agora);
    if (cmd == "\r") return; // wakes the line; no answer
    if (cmd == "TC\r") return responde(config_.tipo, agora);
    // prg stops the program and enters the boot loader without a reply.
    if (cmd == "prg\r") {
        modo_ = Modo::boot;
        tabelas_->para();
        anota(agora, '*', "boot loader");
        const auto m = modelos::modelo(config_.modelo);
        if (m && m->via_gravacao == modelos::ViaGravacao::usb) {
            // The chip restarts as a USB device: its serial port goes away until it runs again.
            porta_presente_ = false;
            pendente_.clear();
            volta_porta_ = agora + config_.volta_usb;
            acoes_.push_back({Acao::Tipo::desconecta, agora, {}});
            anota(agora, '*', "port gone (USB boot loader)");
        }
        return;
    }
    if (cmd.substr(0, 2) == "RE") {
        const int c = static_cast<int>(u8(cmd[2]));
        return responde("?" + std::to_string(c) + std::to_string(celula(c)) + CR, agora);
    }
    if (cmd.substr(0, 2) == "WE") {
        // The value is big-endian: bytes 0x01 0x02 give 258.
        define_celula(static_cast<int>(u8(cmd[2])), static_cast<int>(u8(cmd[3]) << 8 | u8(cmd[4])));
        return;
    }
    // Among the running formats only the MODBUS frame starts with a zero byte.
    if (cmd[0] == '\0') {
        const std::uint16_t crc = crc_modbus(cmd.substr(0, 6));
        // The CRC covers the first six bytes and is carried low byte first.
        if (u8(cmd[6]) != (crc & 0xFFu) || u8(cmd[7]) != (crc >> 8u)) {
            anota(agora, '?', "MODBUS frame with a bad CRC");
            return;
        }
        define_celula(28, static_cast<int>(u8(cmd[4]) << 8 | u8(cmd[5])));
        return; // a broadcast is never answered
    }
    responde(resposta_debug(cmd), agora);
}

void ControladorVirtual::executa_boot(std::string_view cmd, Micros agora) {
    // The first boot command in the window holds the boot loader for good: the window deadline is
    // cleared.
    if (modo_ == Modo::janela_boot) {
        modo_ = Modo::boot;
        fim_janela_.reset();
        anota(agora, '*', "boot loader held");
    }
    const std::string cr(1, CR);
    const ParteAvr& p = flash_.parte();
    auto endereco = [&] { return u8(cmd[1]) << 8 | u8(cmd[2]); };
    switch (cmd[0]) {
    case 'Z':
        return responde(config_.ack, agora);
    case 'V':
        return responde(config_.codigo, agora); // also avrdude's software version
    case 'M':
        // 'M' and 'A' both set the word address; only 'M' answers "OK\r", and with m_cr_sozinho it
        // answers a bare CR.
        flash_.define_endereco(endereco());
        return responde(config_.m_cr_sozinho ? cr : "OK" + cr, agora);
    case 'A':
        flash_.define_endereco(endereco());
        return responde(cr, agora);
    case 'c':
        flash_.byte_baixo(static_cast<std::uint8_t>(cmd[1]));
        // Hazards from each flash step are logged at once, with this command's time.
        anota_perigos(agora);
        return responde(cr, agora);
    case 'C':
        flash_.byte_alto(static_cast<std::uint8_t>(cmd[1]));
        anota_perigos(agora);
        return responde(cr, agora);
    case 'm':
        flash_.grava_pagina();
        anota_perigos(agora);
        return responde(cr, agora);
    case 'E':
        flash_.encerra();
        anota_perigos(agora);
        // The reply is queued before the program restarts, so it carries the time of E.
        responde(cr, agora);
        return entra_rodando(agora);
    case 'R': {
        const std::uint16_t w = flash_.le_palavra();
        return responde(std::string{static_cast<char>(w >> 8), static_cast<char>(w & 0xFF)}, agora);
    }
    case 'e':
        flash_.apaga();
        return responde(cr, agora);
    case 'S':
        return responde("AVRBOOT", agora);
    case 'v':
        return responde("10", agora);
    case 'p':
        return responde("S", agora);
    case 'a':
        return responde("Y", agora); // addresses advance by themselves
    case 'b':
        return responde("N", agora); // no block mode: byte commands only
    case 't': {
        std::string s;
        // The part's AVR910 device code, if it has one, then a zero byte ending the list.
        if (p.codigo_avr910) s += static_cast<char>(p.codigo_avr910);
        return responde(s + '\0', agora);
    }
    case 's':
        // Signature bytes in reverse of assinatura's order.
        return responde(std::string{static_cast<char>(p.assinatura[2]), static_cast<char>(p.assinatura[1]),
                                    static_cast<char>(p.assinatura[0])},
                        agora);
    case 'T':
    case 'P':
    case 'L':
    case 'x':
    case 'y':
        return responde(cr, agora);
    case '.':
        // Answers a zero data byte and a CR.
        return responde(std::string(1, '\0') + cr, agora); // universal command: nothing to read
    case '\x1b':
        return; // avrdude's resync; no answer
    default:
        return responde("?", agora);
    }
}

} // namespace korvel::ferramentas
