#include "ide/link/sonda.h"

#include "ide/modelos/modelos.h"

namespace korvel::link {

Sonda::Sonda(Enlace& enlace, int& tipo_controlador, const int& modelo_compilado)
    : enlace_(enlace), tipo_controlador_(tipo_controlador), modelo_compilado_(modelo_compilado) {
    enlace_.ramos.sonda = [this](const std::string& texto) { resposta(texto); };
}

void Sonda::para() {
    timer_ligado_ = false;
    pausa_ate_.reset();
    enlace_.modos.testando_controlador = false;
    enlace_.dono_porta().solta(UsoPorta::sonda);
}

// A probe that would reach a boot loader holding part of a program ends without a pass: its "E"
// would start it, and its "prg\r" would stop a program that runs whole only to leave it stopped.
bool Sonda::recusa_marca(EfeitosSonda& e) {
    auto recusa = enlace_.marca_gravacao().recusa();
    if (!recusa) return false;
    para();
    enlace_.controlador_ok = false;
    e.mensagens.push_back(std::move(*recusa));
    e.cor_status = CorStatus::vermelho;
    e.fecha_dialogo = true;
    return true;
}

bool Sonda::envia(std::string_view bytes, EfeitosSonda& e) {
    // The file is asked at every byte: another Korvel1 on the same folder may have set it meanwhile.
    if (recusa_marca(e)) return false;
    try {
        enlace_.porta().escreve(bytes);
        return true;
    } catch (const ErroPorta&) {
        // Once, with the port's own message; the sequence that waits on the dialog sees no pass. The
        // dead port is closed, so the next open opens it afresh.
        enlace_.porta().fecha();
        para();
        enlace_.controlador_ok = false;
        e.mensagens.push_back({std::string(texto_porta_desconectada), titulo_erro});
        e.cor_status = CorStatus::vermelho;
        e.fecha_dialogo = true;
        return false;
    }
}

EfeitosSonda Sonda::ComboBox1Change(int indice) {
    tipo_controlador_ = indice + 1;
    EfeitosSonda e;
    e.modelo_mudou = true;
    e.novo_modelo = tipo_controlador_;
    return e;
}

EfeitosSonda Sonda::Button1Click() {
    EfeitosSonda e;
    if (modelos::conjunto_usb(tipo_controlador_)) {
        enlace_.controlador_ok = false;
        para();
        e.cor_status = CorStatus::vermelho;
        e.fecha_dialogo = true;
        return e;
    }
    if (auto recusa = enlace_.dono_porta().toma(UsoPorta::sonda)) {
        e.mensagens.push_back(*recusa);
        return e;
    }
    if (recusa_marca(e)) return e;
    enlace_.modelo_respondido = 0;
    ciclo_ = 1;
    enlace_.modos.testando_controlador = true;
    enlace_.controlador_ok = false;
    try {
        enlace_.porta().abre();
    } catch (const ErroPorta& erro) {
        // No probe runs, so nothing may keep taking what arrives as its answer.
        para();
        e.mensagens.push_back({erro.what(), titulo_erro});
        return e;
    }
    ticks_teste_ = 0;
    pausa_ate_.reset();
    timer_ligado_ = true;
    return e;
}

EfeitosSonda Sonda::Button2Click() {
    enlace_.controlador_ok = false;
    para();
    EfeitosSonda e;
    e.cor_status = CorStatus::vermelho;
    e.fecha_dialogo = true;
    return e;
}

EfeitosSonda Sonda::TestaControladorTimer() {
    EfeitosSonda e;
    if (!timer_ligado_) return e;
    // The pause between probe cycles: no tick counts while it runs, so the time-out counts
    // probe cycles.
    if (pausa_ate_) {
        if (enlace_.relogio().agora_ms() < *pausa_ate_) return e;
        pausa_ate_.reset();
    }
    if (++ticks_teste_ > ticks_limite_sonda) {
        // No answer: the write goes on unverified. The rest of the tick still runs.
        para();
        e.fecha_dialogo = true;
        e.cor_status = CorStatus::preto;
        enlace_.controlador_ok = true;
    }
    if (!modelos::conjunto_sem_sonda(tipo_controlador_)) {
        const int c = ciclo_;
        std::string_view comando;
        if (c < 2)
            comando = "prg\r";
        else if (c >= 3 && c <= 9)
            comando = "Z";
        else if (c > 20)
            comando = "V";
        if (!comando.empty() && !envia(comando, e)) return e;
    }
    if (++ciclo_ > 27) {
        pausa_ate_ = enlace_.relogio().agora_ms() + pausa_ciclo_sonda_ms;
        ciclo_ = 1;
    }
    return e;
}

void Sonda::resposta(const std::string&) {
    EfeitosSonda e;
    const int codigo = enlace_.modelo_respondido;
    if (enlace_.grava_via_avrdude) {
        // An avrdude model: any reception at all means a controller is there.
        if (envia("E", e)) {
            para();
            enlace_.controlador_ok = true;
            e.cor_status = CorStatus::preto; // the controller is accepted, as on every other pass
            e.fecha_dialogo = true;
        }
    } else if (codigo != 0) {
        if (envia("E", e)) {
            para();
            const int tipo = tipo_controlador_;
            const int compilado = modelo_compilado_;
            if (codigo == tipo && codigo == compilado) {
                e.cor_status = CorStatus::preto;
                enlace_.controlador_ok = true;
            } else {
                if (codigo != tipo) e.mensagens.push_back({texto_modelo_incompativel, titulo_informacao});
                if (codigo != compilado && compilado != 100)
                    e.mensagens.push_back({texto_compilado_outro, titulo_informacao});
                if (codigo == tipo) e.cor_status = CorStatus::preto;
            }
            e.fecha_dialogo = true;
        }
    } else {
        return; // no code: the text is dropped and the next ticks ask again
    }
    if (ao_efeito) ao_efeito(e);
}

} // namespace korvel::link
