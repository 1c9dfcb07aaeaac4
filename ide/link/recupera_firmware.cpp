#include "ide/link/recupera_firmware.h"

#include "ide/link/arquivo_porta.h"
#include "ide/link/conecta_grava.h"
#include "ide/link/sonda.h"
#include "ide/modelos/modelos.h"

#include <utility>

namespace korvel::link {

bool EfeitosRecuperacao::vazio() const {
    return mensagens.empty() && !passos && !botao_texto && !botao_habilitado && !label2 &&
           !depuracao_habilitada && !status_visivel && !status_legenda && !status_mensagem &&
           !progresso_maximo && !progresso_posicao && !mostra && !esconde && !fecha;
}

RecuperaFirmware::RecuperaFirmware(Enlace& enlace, ToolRunner& ferramentas, Contexto contexto)
    : enlace_(enlace), ferramentas_(ferramentas), ctx_(std::move(contexto)) {
    enlace_.ramos.recuperacao = [this](const std::string& texto) {
        resposta(texto);
        emite();
    };
}

int RecuperaFirmware::intervalo_ferramenta_ms() const {
    return intervalo_espera_ferramenta_ms(enlace_.grava_via_avrdude);
}

void RecuperaFirmware::emite() {
    if (efeitos_.vazio()) return;
    EfeitosRecuperacao e = std::exchange(efeitos_, {});
    if (ao_efeito) ao_efeito(e);
}

void RecuperaFirmware::marca(int passo_preto, int passo_vermelho) {
    if (passo_preto) passos_[static_cast<std::size_t>(passo_preto - 1)].vermelho = false;
    if (passo_vermelho) passos_[static_cast<std::size_t>(passo_vermelho - 1)] = {true, true};
    efeitos_.passos = passos_;
}

void RecuperaFirmware::Grav_firmwareExecute() {
    // The USB models have no serial boot loader to answer: the handshake would wait for ever.
    if (modelos::conjunto_usb(*ctx_.tipo_controlador)) {
        efeitos_.mensagens.push_back({texto_recuperacao_usb, titulo_erro});
        emite();
        return;
    }
    if (auto m = salva_ajuste_com(ctx_.dir_inicial, enlace_.porta().nome())) efeitos_.mensagens.push_back(*m);
    efeitos_.mostra = true;
    // Showing a wizard that is up already changes nothing in it, as with any window.
    if (visivel_) {
        emite();
        return;
    }
    visivel_ = true;
    FormShow();
}

void RecuperaFirmware::FormShow() {
    ++geracao_;
    tag_ = 0;
    timer3_ = false;
    passos_ = {};
    passos_[0] = {true, true};
    efeitos_.passos = passos_;
    efeitos_.botao_texto = "Avançar >>";
    efeitos_.botao_habilitado = true;
    efeitos_.progresso_maximo = 80000;
    efeitos_.progresso_posicao = 0;
    emite();
}

void RecuperaFirmware::Button1Click() {
    ++tag_;
    switch (tag_) {
    case 1:
        marca(1, 2);
        break;
    case 2:
        marca(2, 3);
        efeitos_.botao_texto = "Conectar";
        break;
    case 3: {
        // The port is the wizard's from "Conectar" to its close; another road's refusal leaves the
        // wizard on this step, to be tried again.
        std::optional<Mensagem> recusa = enlace_.dono_porta().toma(UsoPorta::recuperacao);
        // The avrdude of a wizard closed earlier may still be writing.
        if (!recusa && avrdude_rodando_) recusa = recusa_porta(UsoPorta::recuperacao, UsoPorta::recuperacao);
        if (recusa) {
            --tag_;
            efeitos_.mensagens.push_back(*recusa);
            break;
        }
        efeitos_.botao_habilitado = false;
        marca(3, 4);
        enlace_.modos.aguarda_ack_boot = true;
        enlace_.boot_respondeu = false;
        try {
            enlace_.porta().abre();
        } catch (const ErroPorta& e) {
            enlace_.modos.aguarda_ack_boot = false;
            enlace_.dono_porta().solta(UsoPorta::recuperacao);
            efeitos_.mensagens.push_back({e.what(), titulo_erro});
            efeitos_.esconde = true;
            visivel_ = false;
            break;
        }
        timer3_ = true;
        break;
    }
    case 4: {
        efeitos_.botao_habilitado = false;
        marca(5, 6);
        enlace_.porta().fecha();
        efeitos_.status_legenda = "STATUS - Gravando Firmware";
        efeitos_.status_mensagem = "Atualizando Firmware...";
        efeitos_.label2 = "Atualizando Firmware...";
        efeitos_.status_visivel = true;
        const auto m = modelos::modelo(*ctx_.tipo_controlador);
        const std::string porta = enlace_.porta().nome();
        std::optional<ExecucaoFerramenta> exec;
        if (m && nome_porta_valido(porta))
            exec = compiler::grava_avrdude(*m, compiler::pasta_firmware_de(ctx_.dir_base, m->pasta_firmware),
                                           caminho_porta(ctx_.pasta_dispositivos, porta).string(),
                                           ctx_.programas);
        if (!exec) {
            fim_avrdude(FimFerramenta::falha_inicio("porta ou modelo inválido"), true);
            break;
        }
        // From avrdude's start the flash may change: the mark is on the disk before it, and only its
        // exit status 0 clears it.
        const bool marcada = enlace_.marca_gravacao().antes_da_ferramenta(porta);
        // The tool's end is handled also when the wizard was closed meanwhile; only its steps and
        // button are left alone then.
        const int g = geracao_;
        avrdude_rodando_ = true;
        ferramentas_.inicia(*exec, [this, g, marcada](const FimFerramenta& f) {
            avrdude_rodando_ = false;
            const bool assistente = g == geracao_;
            std::optional<std::string> aviso;
            if (f.como == FimFerramenta::Como::nao_iniciou)
                aviso = enlace_.marca_gravacao().nao_iniciou(marcada);
            fim_avrdude(f, assistente, aviso);
            // A wizard closed while the tool ran lets the port go only now.
            if (!assistente) enlace_.dono_porta().solta(UsoPorta::recuperacao);
            emite();
        });
        break;
    }
    case 5:
        enlace_.modos.atualizando_firmware = false;
        efeitos_.label2 = "Controlador Não Conectado";
        efeitos_.fecha = true;
        FormClose();
        return;
    default:
        break;
    }
    emite();
}

void RecuperaFirmware::fim_avrdude(const FimFerramenta& f, bool assistente,
                                   std::optional<std::string> aviso) {
    if (f.sucesso()) {
        aviso = enlace_.marca_gravacao().limpa();
        try {
            enlace_.porta().abre();
            enlace_.porta().escreve("E");
        } catch (const ErroPorta&) {
            // Written all the same; the controller starts at its next power-on.
        }
        efeitos_.label2 = "KT-RV1/IHM desconectado";
        efeitos_.depuracao_habilitada = true;
        efeitos_.mensagens.push_back(
            {aviso ? std::string(texto_fim_avrdude) + "\r" + *aviso : texto_fim_avrdude, "Gravação"});
    } else {
        std::string texto = "Falha na gravação pelo avrdude";
        if (f.como == FimFerramenta::Como::saiu)
            texto += " (código " + std::to_string(f.codigo) + ")";
        else if (!f.detalhe.empty())
            texto += ": " + f.detalhe;
        // avrdude ran, exited or was killed, and may have stopped part-way through the flash.
        if (f.como != FimFerramenta::Como::nao_iniciou)
            aviso = enlace_.marca_gravacao().marca(enlace_.porta().nome());
        texto += ".\rO firmware não foi gravado!";
        if (aviso) texto += "\r" + *aviso;
        efeitos_.mensagens.push_back({texto, titulo_erro});
        efeitos_.depuracao_habilitada = false;
    }
    enlace_.porta().fecha();
    efeitos_.status_visivel = false;
    efeitos_.status_mensagem = "";
    if (!assistente) return;
    marca(6, 0);
    efeitos_.botao_habilitado = true;
    efeitos_.botao_texto = "Sair";
}

void RecuperaFirmware::FormClose() {
    ++geracao_;
    visivel_ = false;
    timer3_ = false;
    // A wizard closed before "Conectar", or refused there, leaves alone the road that holds the port.
    const auto dono = enlace_.dono_porta().dono();
    if (dono && dono != UsoPorta::recuperacao) {
        emite();
        return;
    }
    enlace_.modos.atualizando_firmware = false;
    enlace_.modos.aguarda_ack_boot = false;
    enlace_.porta().fecha();
    // avrdude still writes through the port: it is let go at the tool's end.
    if (!avrdude_rodando_) enlace_.dono_porta().solta(UsoPorta::recuperacao);
    efeitos_.label2 = "Controlador Não Conectado";
    efeitos_.status_mensagem = "";
    emite();
}

void RecuperaFirmware::perde_porta() {
    // Once: the handshake stops, the wizard hides, the port closes.
    timer3_ = false;
    enlace_.modos.atualizando_firmware = false;
    enlace_.modos.aguarda_ack_boot = false;
    efeitos_.mensagens.push_back({std::string(texto_porta_desconectada), titulo_erro});
    efeitos_.esconde = true;
    visivel_ = false;
    enlace_.porta().fecha();
    enlace_.dono_porta().solta(UsoPorta::recuperacao);
}

void RecuperaFirmware::Timer3Timer() {
    if (!timer3_) return;
    try {
        if (!enlace_.boot_respondeu) {
            enlace_.porta().escreve("Z");
            efeitos_.label2 = "Aguardando controlador ser conectado....";
        } else {
            // The code wait starts here: what came with the acknowledgement is not a code.
            if (!enlace_.modos.atualizando_firmware) enlace_.esvazia_buffer();
            enlace_.modos.atualizando_firmware = true;
            enlace_.porta().escreve("V");
            efeitos_.label2 = "Controlador conectado";
        }
    } catch (const ErroPorta&) {
        perde_porta();
    }
    emite();
}

void RecuperaFirmware::resposta(const std::string&) {
    const int codigo = enlace_.modelo_respondido;
    if (codigo == 0) return; // the next tick asks again
    timer3_ = false;
    enlace_.modos.atualizando_firmware = false;
    if (codigo == *ctx_.tipo_controlador) {
        efeitos_.botao_habilitado = true;
        efeitos_.botao_texto = "Atualiza Firmware";
        marca(4, 5);
        return;
    }
    efeitos_.mensagens.push_back({texto_modelo_incompativel, titulo_informacao});
    tag_ = 4;
    efeitos_.botao_habilitado = true;
    efeitos_.botao_texto = "Sair";
    if (enlace_.marca_gravacao().ativa()) return; // "E" would start the half-written program
    try {
        enlace_.porta().escreve("E");
    } catch (const ErroPorta&) {
        perde_porta();
    }
}

} // namespace korvel::link
