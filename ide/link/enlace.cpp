#include "ide/link/enlace.h"

namespace korvel::link {

int decodifica_codigo_modelo(std::string_view texto) {
    if (texto.size() < 2) return 0;
    const char a = texto[0], b = texto[1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return 0;
    const int n = (a - '0') * 10 + (b - '0');
    if ((n >= 1 && n <= 67) || n == 69 || n == 70) return n;
    return 0; // 68 and 71 are USB models without a boot-loader code
}

Enlace::Enlace(SerialTransport& porta, const Relogio& relogio) : porta_(porta), relogio_(relogio) {}

void Enlace::esvazia_buffer() {
    buffer_.clear();
    crs_tratados_ = 0;
}

void Enlace::acrescenta(std::string_view bytes) {
    if (bytes.empty()) return;
    buffer_.append(bytes);
    prazo_ = relogio_.agora_ms() + periodo_assentamento_ms;
    if (bytes.find(CR) == std::string_view::npos) return;
    if (executando_)
        cr_pendente_ = true;
    else
        trataserial(true);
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
    const std::size_t l = s.size();
    const std::size_t ja_tratados = crs_tratados_;
    bool esvaziado = false;
    std::string cauda;
    for (std::size_t i = 1; i <= l; ++i) {
        const char c = s[i - 1];
        const bool cr_novo = c == CR && l >= 2 && i > ja_tratados;
        if (cr_novo && i >= 2) ramo_modbus(s);
        if (i > 5) cauda = s.substr(i - 6, 2);
        if (!so_cr) {
            // Each decodes once what arrived since its previous run; later positions find the
            // buffer empty and change nothing.
            if (modos.testando_controlador && !buffer_.empty()) {
                esvaziado = true;
                decodifica(ramos.sonda);
            }
            if (modos.atualizando_firmware && !buffer_.empty()) {
                esvaziado = true;
                decodifica(ramos.recuperacao);
            }
        }
        if (!cr_novo) continue;
        if (modos.aguarda_ack_boot) {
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
                esvaziado = true;
                if (ramos.depuracao) ramos.depuracao(resposta);
            }
        }
        if (modos.gravando_serial && ramos.passo_download) ramos.passo_download();
    }
    // An emptied buffer starts its count again (esvazia_buffer); bytes appended during the run (a
    // reply to a write of a branch) are new.
    if (!esvaziado && l >= 2) crs_tratados_ = l;
    executando_ = false;
    if (cr_pendente_) {
        cr_pendente_ = false;
        trataserial(true);
    }
}

} // namespace korvel::link
