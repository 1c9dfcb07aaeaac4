#include "ide/link/enlace.h"

#include <algorithm>

namespace korvel::link {

int decodifica_codigo_modelo(std::string_view texto) {
    if (texto.size() < 2) return 0;
    const char a = texto[0], b = texto[1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return 0;
    const int n = (a - '0') * 10 + (b - '0');
    if ((n >= 1 && n <= 67) || n == 69 || n == 70) return n;
    return 0; // 68 and 71 are USB models without a boot-loader code
}

// The acknowledgement of model 33 reads the five bytes before a CR: the limit never goes below that.
Enlace::Enlace(SerialTransport& porta, const Relogio& relogio, std::size_t limite)
    : porta_(porta), relogio_(relogio), limite_(std::max<std::size_t>(limite, 8)) {}

void Enlace::esvazia_buffer() {
    buffer_.clear();
    descartados_ = 0;
    vistos_ = 0;
    ++esvaziamentos_;
}

void Enlace::acrescenta(std::string_view bytes) {
    if (bytes.empty()) return;
    buffer_.append(bytes);
    prazo_ = relogio_.agora_ms() + periodo_assentamento_ms;
    const bool cr = bytes.find(CR) != std::string_view::npos;
    if (executando_) { // a branch's write brought a reply at once: handle it after this run
        cr_pendente_ |= cr;
        return;
    }
    if (cr) trataserial(true);
    limita();
}

// Drops the oldest bytes beyond the limit. A CR not yet acted on (a lone first byte waiting for a
// second) is acted on first: its place in the count is what the branches need, not its text.
void Enlace::limita() {
    if (buffer_.size() <= limite_) return;
    if (buffer_.find(CR, vistos_ - descartados_) != std::string::npos) trataserial(true);
    if (buffer_.size() <= limite_) return;
    const std::size_t n = buffer_.size() - limite_;
    buffer_.erase(0, n);
    descartados_ += n;
    vistos_ = std::max(vistos_, descartados_);
}

void Enlace::recebe() {
    acrescenta(porta_.le());
}

void Enlace::Timer6Timer() {
    prazo_.reset();
    trataserial(false);
}

void Enlace::passo() {
    if (prazo_ && relogio_.agora_ms() >= *prazo_) Timer6Timer();
}

void Enlace::decodifica(const std::function<void(const std::string&)>& ramo) {
    std::string resposta = std::move(buffer_);
    esvazia_buffer();
    modelo_respondido = 0;
    modelo_respondido = decodifica_codigo_modelo(resposta);
    if (ramo) ramo(resposta);
}

// Only a reply to a read of the settings window counts, and only one that begins with "?": a debug
// reply for M28 or R28 must not switch the window's caption.
void Enlace::ramo_modbus(std::string_view s) {
    if (!modos.consulta_modbus || s.size() < 4 || s[0] != '?') return;
    const std::string_view celula = s.substr(1, 2);
    if (celula == "28") {
        if (s[3] == '1' && ramos.modbus_estado) ramos.modbus_estado(true);
        if (s[3] == '0' && ramos.modbus_estado) ramos.modbus_estado(false);
    } else if (celula == "29") {
        const std::size_t fim = s.find(CR, 3);
        std::string digitos(s.substr(3, fim == std::string_view::npos ? std::string_view::npos : fim - 3));
        if (ramos.modbus_endereco) ramos.modbus_endereco(digitos);
    }
}

void Enlace::trataserial(bool so_cr) {
    if (executando_) { // a branch's write brought a reply at once: handle it after this run
        cr_pendente_ = true;
        return;
    }
    executando_ = true;
    struct Fim { // a branch's ErroPorta ends the run, not the parser
        bool& f;
        ~Fim() { f = false; }
    } fim{executando_};
    // Every test reads the buffer as it stood at the start of the run; the flags are read afresh.
    const std::string s = buffer_;
    const std::size_t base = descartados_; // s[0] is position base + 1
    const std::size_t l = base + s.size();
    const std::size_t ja_vistos = vistos_;
    // Every CR of a run reads the same first reply at the start of the buffer: read it once.
    bool modbus_lido = false;
    const std::uint64_t esvaziamentos = esvaziamentos_;
    // The probe and recovery decodes take what arrived since their previous run, at the first
    // position; later positions find the buffer empty.
    if (!so_cr && l >= 1) {
        if (modos.testando_controlador && !buffer_.empty()) decodifica(ramos.sonda);
        if (modos.atualizando_firmware && !buffer_.empty()) decodifica(ramos.recuperacao);
    }
    for (std::size_t i = std::max(ja_vistos, base) + 1; i <= l && l >= 2; ++i) {
        if (s[i - base - 1] != CR) continue;
        // The MODBUS replies are read at the start of the buffer, while it still holds it.
        if (i >= 2 && base == 0 && !modbus_lido) {
            modbus_lido = true;
            ramo_modbus(s);
        }
        if (modos.aguarda_ack_boot) {
            // The two bytes five and four places before this CR.
            const std::string cauda = i > 5 && i - 6 >= base ? s.substr(i - 6 - base, 2) : std::string();
            const bool modelo_33 = modelo_atual && modelo_atual() == 33;
            if (!modelo_33 || cauda == "YS") {
                boot_respondeu = true;
                modos.aguarda_ack_boot = false;
            }
        }
        if (modos.depuracao_ativa) {
            // The lines complete so far; a reply still arriving stays for the next run.
            const std::size_t ultimo_cr = buffer_.rfind(CR);
            if (ultimo_cr != std::string::npos) {
                std::string resposta = buffer_.substr(0, ultimo_cr + 1);
                std::string resto = buffer_.substr(ultimo_cr + 1);
                esvazia_buffer();
                buffer_ = std::move(resto);
                if (ramos.depuracao) ramos.depuracao(resposta);
            }
        }
        if (modos.gravando_serial && ramos.passo_download) ramos.passo_download();
    }
    // An emptied buffer starts its count again (esvazia_buffer), whichever branch emptied it (a
    // decode, a debug reply, a sequence that ended); bytes appended during the run (a reply to a
    // write of a branch) are new.
    if (esvaziamentos_ == esvaziamentos && l >= 2) vistos_ = std::max(vistos_, l);
    executando_ = false;
    if (cr_pendente_) {
        cr_pendente_ = false;
        trataserial(true);
    }
}

} // namespace korvel::link
