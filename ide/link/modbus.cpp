/*
 * Drives the MODBUS settings window over the link. Each button first takes the port and asks the
 * write mark, then comando() sends a cell read or write and sets a deadline. tick() runs the due
 * deadlines: a write's deadline becomes a follow-up read, and a read's deadline ends it. Replies
 * come through the two branches the constructor plugs into the Enlace parser. encerra_leitura()
 * gives the port back only once no deadline is pending.
 */
#include "ide/link/modbus.h"

namespace korvel::link {

// Each byte is XORed into the low byte, then shifted right eight times, XORing 0xA001 whenever the
// bit shifted out was 1.
std::uint16_t crc_modbus(std::string_view bytes) {
    std::uint16_t crc = 0xFFFF;
    for (char c : bytes) {
        crc ^= static_cast<std::uint8_t>(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001)
                            : static_cast<std::uint16_t>(crc >> 1);
    }
    return crc;
}

std::string quadro_modbus(bool ligado) {
    std::string q{'\x00', '\x06', '\x00', '\x95', '\x00', static_cast<char>(ligado ? 1 : 0)};
    const std::uint16_t crc = crc_modbus(q);
    q.push_back(static_cast<char>(crc & 0xFF));
    q.push_back(static_cast<char>(crc >> 8));
    return q;
}

std::optional<std::uint8_t> endereco_modbus(std::string_view t) {
    // Only 0..255 is an address: a larger number would be cut to its low byte (300 would go out as 44).
    if (t.empty() || t.size() > 3) return std::nullopt;
    int v = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return std::nullopt;
        // At most three digits, so v stays within 999 and cannot overflow; "300" reaches v = 300
        // and is refused below.
        v = v * 10 + (c - '0');
    }
    if (v > 255) return std::nullopt;
    return static_cast<std::uint8_t>(v);
}

AjusteModbus::AjusteModbus(Enlace& enlace) : enlace_(enlace) {
    // These run inside a parser run; they only set a label and tell the window through ao_mudar.
    enlace_.ramos.modbus_estado = [this](bool ativado) {
        label1_ = ativado ? texto_modbus_ativado : texto_modbus_desativado;
        if (ao_mudar) ao_mudar();
    };
    enlace_.ramos.modbus_endereco = [this](const std::string& endereco) {
        label2_ = endereco;
        if (ao_mudar) ao_mudar();
    };
}

bool AjusteModbus::ocupado() const {
    // Any pending deadline keeps the port held, and encerra_leitura() depends on this to release
    // it only after the last one.
    return timer1_ || timer2_ || timer3_ || fecha_endereco_;
}

// The port is taken first; a mark refusal then calls encerra_leitura(), which gives the port back
// unless a deadline is still pending.
bool AjusteModbus::recusa(EfeitosModbus& e) {
    if (auto r = enlace_.dono_porta().toma(UsoPorta::modbus)) {
        e.mensagens.push_back(*r);
        return true;
    }
    if (auto r = enlace_.marca_gravacao().recusa()) {
        e.mensagens.push_back(*r);
        encerra_leitura();
        return true;
    }
    return false;
}

bool AjusteModbus::comando(std::string_view bytes, EfeitosModbus& e) {
    // Every command, a timer's follow-up read too: a boot loader holding a half-written program reads
    // the "E" of "RE" and "WE" as "leave".
    std::optional<Mensagem> falha = enlace_.marca_gravacao().recusa();
    if (!falha) {
        // Emptied before sending, so the parser starts from this command's answer.
        enlace_.esvazia_buffer();
        try {
            enlace_.porta().abre();
            enlace_.porta().escreve(bytes);
            enlace_.porta().escreve("\r");
            return true;
        } catch (const ErroPorta& erro) {
            falha = Mensagem{erro.what(), "ERRO !!!"};
        }
    }
    // Once: what was still to follow is dropped and the dead port closed, so the next button opens it
    // afresh.
    e.mensagens.push_back(*falha);
    // With every deadline cleared, ocupado() is false, so encerra_leitura() closes the port and
    // gives it back.
    timer1_.reset();
    timer2_.reset();
    timer3_.reset();
    fecha_endereco_.reset();
    encerra_leitura();
    return false;
}

void AjusteModbus::encerra_leitura() {
    if (ocupado()) return;
    enlace_.modos.consulta_modbus = false;
    enlace_.porta().fecha();
    enlace_.dono_porta().solta(UsoPorta::modbus);
}

void AjusteModbus::le_estado(EfeitosModbus& e) {
    label1_.clear();
    e.rotulos = true;
    enlace_.modos.consulta_modbus = true;
    // On failure comando() has already ended the read; otherwise the cleared label waits for a
    // reply until timer3.
    if (!comando(std::string{'R', 'E', static_cast<char>(celula_estado)}, e)) return;
    timer3_ = agora() + timer3_modbus_ms;
}

void AjusteModbus::le_endereco(EfeitosModbus& e) {
    label2_.clear();
    e.rotulos = true;
    enlace_.modos.consulta_modbus = true;
    if (!comando(std::string{'R', 'E', static_cast<char>(celula_endereco)}, e)) return;
    fecha_endereco_ = agora() + espera_endereco_ms;
}

EfeitosModbus AjusteModbus::Button1Click() {
    EfeitosModbus e;
    if (!recusa(e)) le_estado(e);
    return e;
}

EfeitosModbus AjusteModbus::Button2Click() {
    EfeitosModbus e;
    if (recusa(e)) return e;
    // Writes 1 to cell 28; the state is read back after timer1, and the label shows "?" until
    // then.
    if (!comando(std::string{'W', 'E', static_cast<char>(celula_estado), '\x00', '\x01'}, e)) return e;
    timer1_ = agora() + timer1_modbus_ms;
    label1_ = "?";
    e.rotulos = true;
    return e;
}

EfeitosModbus AjusteModbus::Button3Click() {
    EfeitosModbus e;
    if (recusa(e)) return e;
    if (!comando(std::string{'W', 'E', static_cast<char>(celula_estado), '\x00', '\x00'}, e)) return e;
    timer1_ = agora() + timer1_modbus_ms;
    label1_ = "?";
    e.rotulos = true;
    return e;
}

EfeitosModbus AjusteModbus::Button4Click() {
    EfeitosModbus e;
    if (!recusa(e)) le_endereco(e);
    return e;
}

EfeitosModbus AjusteModbus::Button5Click(std::string_view edit1) {
    EfeitosModbus e;
    if (recusa(e)) return e;
    // Checked before anything is sent: "256" or "1a" give nothing, and the port is released with
    // the message.
    const auto a = endereco_modbus(edit1);
    if (!a) {
        e.mensagens.push_back({texto_endereco_invalido, "ERRO !!!"});
        encerra_leitura();
        return e;
    }
    if (!comando(std::string{'W', 'E', static_cast<char>(celula_endereco), '\x00', static_cast<char>(*a)}, e))
        return e;
    timer2_ = agora() + timer2_modbus_ms;
    label2_ = "?";
    e.rotulos = true;
    return e;
}

EfeitosModbus AjusteModbus::tick() {
    EfeitosModbus e;
    const std::int64_t t = agora();
    // A follow-up read sets its new deadline later than t, so it cannot fire in this same tick.
    if (timer1_ && t >= *timer1_) {
        timer1_.reset();
        le_estado(e);
    }
    if (timer3_ && t >= *timer3_) {
        timer3_.reset();
        // Still empty means no state reply came since le_estado() cleared it.
        if (label1_.empty()) {
            label1_ = texto_modbus_sem_controlador;
            e.rotulos = true;
        }
        encerra_leitura();
    }
    if (timer2_ && t >= *timer2_) {
        timer2_.reset();
        le_endereco(e);
    }
    if (fecha_endereco_ && t >= *fecha_endereco_) {
        fecha_endereco_.reset();
        encerra_leitura();
    }
    return e;
}

} // namespace korvel::link
