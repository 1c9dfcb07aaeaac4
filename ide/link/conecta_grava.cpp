/*
 * Drives a program write to the controller by one of three roads, serial download, avrdude or USB,
 * as a state machine in fase_ advanced by passo(). Timed steps wait in agenda_, each pause counted
 * from the step before it. fila_ releases download commands as the boot loader's CRs arrive
 * through passo_cr, and a tick counter (Timer5Timer) sequences the serial probe and the download.
 * Visible changes collect in efeitos_ and go to ao_efeito in one batch through emite(). termina()
 * bumps geracao_, so steps and tool callbacks left over from an ended write do nothing.
 */
#include "ide/link/conecta_grava.h"

#include "ide/common/cp1252.h"
#include "ide/link/arquivo_porta.h"
#include "ide/link/sonda.h"
#include "ide/modelos/modelos.h"

#include <algorithm>
#include <array>
#include <utility>

namespace korvel::link {

namespace {

// This is the label2 text after a failure and after a serial or avrdude write ends.
constexpr const char* desconectado = "KT-RV1/IHM desconectado";

// "Hardware conectado " + the text, for the model the cross-check found.
constexpr std::array<std::pair<int, const char*>, 36> textos_cruzados{{
    {21, "KT-RV31/IHM-D"},
    {10, "KT-RV13-16K"},
    {24, "KT-RV12/8DI8DO-OEM/RTC"},
    {25, "KT-RV31/2DI2DO-NANO-32K-IHM"},
    {26, "KT-RV31/IHM-A"},
    {27, "KT-RV12EX-32K-RTC/OEM"},
    {28, "KT-RV12EX-32K-16DI12DO4AI4AO/OEM"},
    {34, "KT-RV13-16K/MODBUS"},
    {37, "KT-RV12/8DI8DO-OEM"},
    {38, "KT-RV13EX-485"},
    {39, "KT-RV12EX/OEM-32K"},
    {41, "KT-RV12/8DI6DO2AI2AO/OEM"},
    {45, "KT-RV13-16K/4AI"},
    {46, "KT-RV11EX/2COM/RTC"},
    {47, "KT-RV13EX/2COM/RTC"},
    {49, "KT-RV31/IHM-3DI1AI/MODBUS"},
    {50, "KT-RV31/IHM-3DI1AI/MODBUS"},
    {51, "KT-RV41/5DO4DI1TAI1AO"},
    {52, "KT-RV41/6DO4DI1TAI"},
    {53, "KT-RV31/IHM-D/32K-RTC"},
    {54, "KT-RV11EX/12DI12DOTRIAC"},
    {55, "KT-RV31/IHM-A/32K-RTC"},
    {56, "KT-RV41/6DO6DI1AO"},
    {57, "KT-RV41/6DO4DI4AI"},
    {58, "KT-RV41/8DO8DI1AO"},
    {59, "KT-RV31/IHM-D/32K-RTC-MP"},
    {60, "KT-RV41/8DO8DI2AO2AI2TAI"},
    {61, "KTRV13EX/18DI8DO2AO"},
    {62, "KT-RV41/8DO8DI4AO2AI2TAI"},
    {63, "KT-RV41/8DO8DI3AO3AI"},
    {64, "KT-RV12EX-64K/OEM"},
    {65, "KT-RV41/6DO4DI2AI2TAI"},
    {66, "KT-RV41-64K/6DO4DI2COM"},
    {67, "KT-RV41/5DO4DI4AI1AO"},
    {69, "KT-RV41/8DO8DI4AO4AI"},
    {70, "KT-RVMIO2DI2DO"},
}};

// via_usb sends these raw frames before "prg", and resposta_modbus_usb sends them when the user
// turns the option on. The explicit length of 8 keeps the embedded zero bytes that a plain C
// string would cut off.
const std::string quadro_modbus_desliga("\x00\x06\x00\x95\x00\x00\x98\x37", 8);
const std::string quadro_modbus_liga("\x00\x06\x00\x95\x00\x01\x59\xF7", 8);

} // namespace

// emite skips ao_efeito when this is true. A field added to EfeitosGravacao must be tested here
// too, or a change carried only by that field is never emitted.
bool EfeitosGravacao::vazio() const {
    return mensagens.empty() && !label2 && !label11 && !grava_habilitado && !depuracao_habilitada &&
           !mostra_dialogo_modelo && !aguarde_reboot && !traz_para_frente && !pergunta_modbus_usb &&
           !status_visivel && !status_legenda && !status_mensagem && !progresso_maximo && !progresso_posicao;
}

ConectaGrava::ConectaGrava(Enlace& enlace, ToolRunner& ferramentas, Contexto contexto)
    : enlace_(enlace), ferramentas_(ferramentas), ctx_(std::move(contexto)) {
    // Every CR the link reports reaches passo_cr through this hook. The hook holds this, so the
    // object must stay alive as long as enlace_ can call it.
    enlace_.ramos.passo_download = [this] { passo_cr(); };
}

void ConectaGrava::emite() {
    if (efeitos_.vazio()) return;
    // efeitos_ is emptied before the callback runs, so effects the callback itself triggers start
    // a fresh batch instead of being sent twice.
    EfeitosGravacao e = std::exchange(efeitos_, {});
    if (ao_efeito) ao_efeito(e);
}

// Returns an empty path when the current type has no model entry.
std::filesystem::path ConectaGrava::pasta_modelo() const {
    const auto m = modelos::modelo(*ctx_.tipo_controlador);
    return m ? compiler::pasta_firmware_de(ctx_.dir_base, m->pasta_firmware) : std::filesystem::path{};
}

std::string ConectaGrava::caminho_dispositivo() const {
    return caminho_porta(ctx_.pasta_dispositivos, enlace_.porta().nome()).string();
}

void ConectaGrava::agenda(int pausa_ms, std::function<void()> faz) {
    // Pauses are relative. The first step of an empty agenda counts from now, and each later step
    // from when the one before it ran. For example, agenda(100,a) then agenda(1000,b) runs a after
    // 100 ms and b 1000 ms after a.
    if (agenda_.empty()) agenda_base_ = enlace_.relogio().agora_ms();
    agenda_.push_back({pausa_ms, std::move(faz)});
}

void ConectaGrava::escreve(int pausa_ms, std::string bytes) {
    // The bytes move into the step, so the caller's string may go. An empty string makes the step
    // a pure pause.
    agenda(pausa_ms, [this, b = std::move(bytes)] {
        if (!b.empty()) enlace_.porta().escreve(b);
    });
}

// Gives the earliest time passo() has work: the agenda's head, else the next tick, the queue's own
// deadline, and the silence limit counted from the last CR. Ticks wait while steps remain. When
// nothing is pending the result is empty, so the caller need not wake.
std::optional<std::int64_t> ConectaGrava::proximo_prazo() const {
    std::optional<std::int64_t> p;
    auto menor = [&p](std::int64_t t) { p = p ? std::min(*p, t) : t; };
    if (!agenda_.empty())
        menor(agenda_base_ + agenda_.front().pausa_ms);
    else if (timer5_)
        menor(proximo_tique_);
    if (const auto f = fila_.prazo()) menor(*f);
    if (download_iniciado_ && download_pendente()) menor(ultimo_cr_ + limite_silencio_download_ms);
    return p;
}

void ConectaGrava::passo() {
    // A step that ends the write bumps geracao_. The loop then stops at once, so no step of the
    // old write runs after it.
    const int geracao = geracao_;
    try {
        for (;;) {
            const std::int64_t agora = enlace_.relogio().agora_ms();
            // Each pass runs the first due step, else releases queued download bytes, else fires a
            // tick. Any success restarts the loop with a fresh clock, so everything due runs in
            // one call.
            if (!agenda_.empty() && agora >= agenda_base_ + agenda_.front().pausa_ms) {
                Etapa e = std::move(agenda_.front());
                agenda_.pop_front();
                // The base moves to now, not to the due time, so a late step delays every step
                // after it.
                agenda_base_ = agora;
                e.faz();
                if (geracao != geracao_) break;
                continue;
            }
            if (auto bytes = fila_.retira(agora)) {
                if (!bytes->empty()) enlace_.porta().escreve(*bytes);
                // The bar shows the image bytes the port took, not those still waiting here.
                if (fila_.posicao_imagem() > posicao_enviada_) {
                    posicao_enviada_ = fila_.posicao_imagem();
                    efeitos_.progresso_posicao = posicao_enviada_;
                }
                continue;
            }
            // A paused step of the sequencer holds its tick back until it has run.
            if (agenda_.empty() && timer5_ && agora >= proximo_tique_) {
                proximo_tique_ += intervalo_timer5_ms;
                // On time, ticks keep their grid. When the clock is already a full interval past
                // the next tick, it is set to now plus the interval, so missed ticks are dropped
                // instead of replayed in a burst.
                if (proximo_tique_ <= agora) proximo_tique_ = agora + intervalo_timer5_ms;
                Timer5Timer();
                continue;
            }
            break;
        }
        // Checked after the loop on every call. Silence of limite_silencio_download_ms since the
        // last CR, or a CR no command waited for, ends the write as failed.
        const bool calado = download_iniciado_ && download_pendente() &&
                            enlace_.relogio().agora_ms() - ultimo_cr_ >= limite_silencio_download_ms;
        if (calado || resposta_a_mais_) {
            // Never "E", which would start the half-written program, and never the normal end,
            // which would look like a success.
            falha(std::string(calado ? texto_download_sem_resposta : texto_download_respostas_a_mais) + "\r" +
                  enlace_.marca_gravacao().marca_com_texto(enlace_.porta().nome()));
        }
    } catch (const ErroPorta&) {
        // A port error in any step or write ends the write. The mark text is added only while
        // flash may already have changed.
        std::string texto(texto_porta_desconectada);
        if (download_pendente())
            texto += "\r" + enlace_.marca_gravacao().marca_com_texto(enlace_.porta().nome());
        falha(texto);
    }
    emite();
}

// The controller holds the whole image: the mark goes, whether or not the "E" then goes out.
void ConectaGrava::limpa_marca() {
    if (auto aviso = enlace_.marca_gravacao().limpa()) efeitos_.mensagens.push_back({*aviso, "Atenção !!!"});
}

void ConectaGrava::termina(FimGravacao fim) {
    // Bumping the generation first invalidates every step, tick and tool callback that captured
    // the old value. Effects are left to the caller.
    ++geracao_;
    fim_ = fim;
    marca_aberta_ = false;
    fase_ = Fase::parado;
    timer5_ = false;
    contador_passos_ = 0;
    ferramenta_rodando_ = false;
    agenda_.clear();
    fila_.reinicia(0);
    resposta_a_mais_ = false;
    enlace_.modos.gravando_serial = false;
    enlace_.modos.atualizando_firmware = false;
    download_.gravando_serial = false;
    enlace_.esvazia_buffer();
    enlace_.porta().fecha();
    enlace_.dono_porta().solta(UsoPorta::gravacao);
}

// Any failed write: one message, the port closed, "Depuração" left off, the button back on.
void ConectaGrava::falha(const std::string& texto) {
    // termina clears the state first; the effects set after it are what the user sees.
    termina(FimGravacao::falhou);
    efeitos_.mensagens.push_back({texto, titulo_erro});
    efeitos_.status_visivel = false;
    efeitos_.status_mensagem = "";
    // 80000 is the bar maximum every ending sets back; tick 35 replaces it with the image size.
    efeitos_.progresso_maximo = 80000;
    efeitos_.progresso_posicao = 0;
    efeitos_.label2 = label2_ = desconectado;
    efeitos_.grava_habilitado = true;
    efeitos_.depuracao_habilitada = false;
}

void ConectaGrava::SpeedButton27Click() {
    // A click during any phase of a write is ignored.
    if (fase_ != Fase::parado) return;
    // The write holds the port from here to its last step; its own probe runs inside it.
    if (auto recusa = enlace_.dono_porta().toma(UsoPorta::gravacao)) {
        efeitos_.mensagens.push_back(*recusa);
        emite();
        return;
    }
    // While the model dialog is open, the probe may use the port the write holds.
    enlace_.dono_porta().admite(UsoPorta::gravacao, UsoPorta::sonda);
    if (ctx_.passo_progresso) *ctx_.passo_progresso = passo_progresso_gravacao;
    fim_ = FimGravacao::nenhum;
    enlace_.esvazia_buffer();
    // This is decided from the type chosen now. Tick 30 reads it to stop the serial road.
    enlace_.grava_via_avrdude = modelos::conjunto_avrdude(*ctx_.tipo_controlador);
    fase_ = Fase::dialogo;
    efeitos_.status_visivel = false;
    efeitos_.mostra_dialogo_modelo = true;
    emite();
}

void ConectaGrava::dialogo_fechado() {
    // A close outside the dialog phase does nothing. From here the phase is parado until a road is
    // taken, so a failed check leaves no write running.
    if (fase_ != Fase::dialogo) return;
    const int tipo = *ctx_.tipo_controlador;
    fase_ = Fase::parado;
    enlace_.dono_porta().admite(UsoPorta::gravacao, std::nullopt);
    // No road follows: the port is nobody's again (the probe may have left it open).
    auto desiste = [this] {
        enlace_.dono_porta().solta(UsoPorta::gravacao);
        emite();
    };
    // USB models take their own road. They skip the controller check, the image check and the port
    // save done here.
    if (modelos::conjunto_usb(tipo)) {
        via_usb();
        emite();
        return;
    }
    if (!enlace_.controlador_ok) return desiste();
    // A serial download needs a whole image; the avrdude road sends none.
    if (!enlace_.grava_via_avrdude && (!ctx_.imagem || ctx_.imagem->imagem_cortada)) {
        efeitos_.mensagens.push_back({texto_imagem_cortada, titulo_erro});
        return desiste();
    }
    // The port is saved before it is opened, and a refused save stops the write with the writer's
    // message.
    if (auto m = salva_ajuste_com(ctx_.dir_inicial, enlace_.porta().nome())) {
        efeitos_.mensagens.push_back(*m);
        return desiste();
    }
    imagem_ = ctx_.imagem;
    // The download state is reset before the port opens. passo_cr tests fase_ and
    // download_iniciado_, so CRs from the probe are ignored until tick 35's steps have run.
    download_ = reinicia_download(ctx_.inicio_bloco);
    download_comecou_ = false;
    download_iniciado_ = false;
    resposta_a_mais_ = false;
    fila_.reinicia(0);
    posicao_enviada_ = 0;
    enlace_.modos.gravando_serial = false;
    try {
        enlace_.porta().abre();
    } catch (const ErroPorta& e) {
        efeitos_.mensagens.push_back({e.what(), titulo_erro});
        return desiste();
    }
    fase_ = Fase::serial;
    contador_passos_ = 0;
    efeitos_.grava_habilitado = false;
    // Ticks start 100 ms after the port opened. Until then passo only waits on this step.
    agenda(100, [this] {
        timer5_ = true;
        proximo_tique_ = enlace_.relogio().agora_ms() + intervalo_timer5_ms;
    });
    emite();
}

void ConectaGrava::Timer5Timer() {
    // Each tick counts one step. Ticks 10 to 27 probe the controller: empty the buffer, ask TC
    // unless IHM2 already answered, read the answer at 15, then send prg, Z and V. From tick 30
    // the avrdude group stops; tick 35 queues the download, and after tick 50 each tick waits for
    // its end.
    const int t = ++contador_passos_;
    if (t == 10) {
        enlace_.esvazia_buffer();
    } else if (t == 12) {
        if (label2_ != "IHM2") {
            enlace_.esvazia_buffer();
            enlace_.porta().escreve("TC\r");
        }
    } else if (t == 15) {
        tique_15();
    } else if (t == 20) {
        enlace_.porta().escreve("prg\r");
    } else if (t == 21) {
        enlace_.porta().escreve("Z");
    } else if (t == 26 || t == 27) {
        enlace_.porta().escreve("V");
    } else if (t >= 30 && enlace_.grava_via_avrdude) {
        // A model of the avrdude group that got through the cross-check: its status shows for 5 s and
        // nothing is written; both buttons come back, but the write does not count as done.
        enlace_.porta().fecha();
        // Turning the ticks off keeps tick 31 and later from running this branch again, and tick
        // 35 never comes on this road.
        timer5_ = false;
        contador_passos_ = 0;
        enlace_.esvazia_buffer();
        efeitos_.progresso_posicao = 0;
        efeitos_.status_legenda = "STATUS - Gravação Firmware";
        efeitos_.status_mensagem = "Gravando Firmware...";
        efeitos_.status_visivel = true;
        agenda(5000, [this] {
            termina(FimGravacao::falhou);
            efeitos_.status_visivel = false;
            efeitos_.label2 = label2_ = desconectado;
            efeitos_.progresso_maximo = 80000;
            efeitos_.progresso_posicao = 0;
            efeitos_.status_mensagem = "";
            efeitos_.grava_habilitado = true;
            efeitos_.depuracao_habilitada = true;
        });
    } else if (t == 35) {
        const compilado::ImagemHex& im = *imagem_;
        efeitos_.status_mensagem = "Gravando Programa...";
        efeitos_.progresso_maximo = im.total_download;
        efeitos_.progresso_posicao = 0;
        efeitos_.status_legenda = "STATUS - Gravação";
        efeitos_.status_visivel = true;
        // inicia_download gives the opening writes with their pauses. The first is "M"; the rest
        // follow as plain timed writes.
        const auto escritas = inicia_download(download_);
        download_.gravando_serial = false; // set once "M" is out
        // "M" is the first byte that can change the flash: the mark is on the disk before it.
        agenda(escritas.front().pausa_ms, [this, m = escritas.front().bytes] {
            download_comecou_ = true;
            marca_aberta_ = true;
            enlace_.marca_gravacao().marca(enlace_.porta().nome());
            enlace_.porta().escreve(m);
        });
        for (std::size_t k = 1; k < escritas.size(); ++k)
            escreve(escritas[k].pausa_ms, escritas[k].bytes);
        // This runs once every opening write is out. From here CRs count, the silence clock
        // starts, and download_pendente looks at the queue.
        agenda(0, [this] {
            enlace_.esvazia_buffer();
            fila_.reinicia(1); // "M" waits for its answer
            download_.gravando_serial = true;
            enlace_.modos.gravando_serial = true;
            download_iniciado_ = true;
            ultimo_cr_ = enlace_.relogio().agora_ms();
        });
    } else if (t > 50 && download_iniciado_ && !download_pendente() && agenda_.empty()) {
        // exchange makes the mark clear only once, even when passo_cr already cleared it.
        if (std::exchange(marca_aberta_, false)) limpa_marca();
        enlace_.esvazia_buffer();
        timer5_ = false;
        contador_passos_ = 0;
        // envia_comando_sair reopens the port for "E" and closes it again; termina then releases
        // the port.
        envia_comando_sair();
        termina(FimGravacao::gravado);
        efeitos_.status_visivel = false;
        efeitos_.label2 = label2_ = desconectado;
        efeitos_.progresso_maximo = 80000;
        efeitos_.progresso_posicao = 0;
        efeitos_.status_mensagem = "";
        efeitos_.grava_habilitado = true;
        efeitos_.depuracao_habilitada = true;
    }
}

void ConectaGrava::tique_15() {
    // The answer to TC from tick 12 is read as it stands in the buffer. Only IHM1 and 13M16 let
    // the ticks go on. IHM2 with a type in conjunto_sem_sonda turns to Grav_KTRV31, and any other
    // answer ends the write 200 ms later.
    const std::string resposta = enlace_.buffer_serial();
    efeitos_.label2 = label2_ = cp1252_para_utf8(resposta);
    const int tipo = *ctx_.tipo_controlador;
    if (resposta != "IHM1" && resposta != "13M16") {
        timer5_ = false;
        contador_passos_ = 0;
        if (resposta == "IHM2" && modelos::conjunto_sem_sonda(tipo)) {
            agenda(200, [this] { Grav_KTRV31(); });
            return;
        }
        agenda(200, [this] {
            termina(FimGravacao::falhou);
            efeitos_.label2 = label2_ = desconectado;
            efeitos_.mensagens.push_back({texto_plc_nao_encontrado, titulo_erro});
            efeitos_.grava_habilitado = true;
        });
        return;
    }
    if (resposta == "IHM1") efeitos_.label2 = label2_ = "KT-RV1/IHM conectado";
    const int codigo = enlace_.modelo_respondido;
    // Each listed model other than the chosen type A is tested against the recorded code B. A
    // listed B different from A stops here and switches to B. With B equal to 0, the first listed
    // model other than A ends the write. A code equal to A, or one not in the list, falls through.
    for (int k : modelos::lista_sem_sonda()) {
        if (tipo == k || (codigo != k && codigo != 0)) continue;
        if (codigo == 0) {
            // No code is no evidence of another model: stop, keep the chosen one. A model the probe
            // never asks has no code to give, so trying again cannot help: the controller that
            // answered is not one of the chosen model's kind.
            termina(FimGravacao::falhou);
            efeitos_.mensagens.push_back({modelos::conjunto_sem_sonda(tipo) ? texto_modelo_nao_gravavel
                                                                            : texto_modelo_nao_identificado,
                                          titulo_erro});
            efeitos_.label2 = label2_ = desconectado;
            efeitos_.grava_habilitado = true;
            return;
        }
        para_cruzado(k);
        efeitos_.label2 = label2_ = "Hardware conectador diferente";
        return;
    }
    if (resposta == "13M16") {
        efeitos_.label2 = label2_ = "KT-RV13-16K conectado";
        // A 13M16 answer under any other chosen type switches the chosen type to 10 and ends the
        // write.
        if (tipo != 10) {
            para_cruzado(10);
            efeitos_.label11 = "Programando KT-RV13 M16";
        }
    }
}

void ConectaGrava::para_cruzado(int k) {
    // The write ends and the shared chosen type is overwritten with k. A k missing from the table
    // leaves label11 as it was.
    termina(FimGravacao::falhou);
    efeitos_.mensagens.push_back({texto_controlador_diferente, titulo_erro});
    *ctx_.tipo_controlador = k;
    for (const auto& [n, texto] : textos_cruzados)
        if (n == k) efeitos_.label11 = std::string("Hardware conectado ") + texto;
    efeitos_.grava_habilitado = true;
}

// From "M" on the download is not done until every command it made has gone out and has its CR,
// and a CR too many has not come.
bool ConectaGrava::download_pendente() const {
    // Nothing is pending until the step holding "M" has run. Between "M" and the final opening
    // step, the download counts as pending even though the queue is still idle.
    return fase_ == Fase::serial && download_comecou_ &&
           (!download_iniciado_ || download_.gravando_serial || !fila_.vazia() || fila_.sem_resposta() > 0 ||
            resposta_a_mais_);
}

// One CR of the download: it answers the oldest command waiting, which makes room for the next
// one, and it runs the next step while there are steps. The step's commands go out from here when
// their pause has passed, else when it does.
void ConectaGrava::passo_cr() {
    // CRs outside a running serial download, such as those during the probe, are ignored.
    if (fase_ != Fase::serial || !download_iniciado_ || !imagem_) return;
    const std::int64_t agora = enlace_.relogio().agora_ms();
    ultimo_cr_ = agora;
    if (!fila_.resposta()) {
        // No command was waiting for it: the line carries more than the boot loader's answers, and
        // counting it would run the download ahead of the controller.
        resposta_a_mais_ = true;
    } else if (download_.gravando_serial) {
        // Each answered CR asks passo_download for the commands of the next step while
        // gravando_serial holds. The queue then releases them in passo.
        fila_.acrescenta(passo_download(download_, imagem_->imagem_download, imagem_->total_download), agora);
    }
    passo();
    // The last answer is in: the controller holds the whole image.
    if (fase_ == Fase::serial && !download_pendente() && std::exchange(marca_aberta_, false)) {
        limpa_marca();
        emite();
    }
    // A new CR moves the deadlines, so the owner of the timer is told to read proximo_prazo again.
    if (ao_mudar_prazo) ao_mudar_prazo();
}

void ConectaGrava::envia_comando_sair() {
    // The port is opened here so the call works after an ending has closed it. A port error goes
    // to the caller.
    enlace_.porta().abre();
    enlace_.porta().escreve("E");
    enlace_.porta().fecha();
}

void ConectaGrava::Grav_KTRV31() {
    // The avrdude road uses timed writes to wake the controller and enter the boot loader, closes
    // the port, and runs avrdude on it 200 ms later.
    fase_ = Fase::avrdude;
    const int tipo = *ctx_.tipo_controlador;
    // Types 41, 62 and 63 wait 1000 ms between the wake writes instead of 100.
    const int acorda = tipo == 41 || tipo == 62 || tipo == 63 ? 1000 : 100;
    agenda(0, [this] { enlace_.porta().abre(); });
    escreve(0, "\r");
    escreve(acorda, "\r");
    escreve(acorda, "prg\r");
    escreve(100, "Z");
    escreve(100, "V");
    agenda(0, [this] {
        enlace_.porta().fecha();
        efeitos_.status_legenda = "STATUS - Gravando Firmware";
        efeitos_.status_mensagem = "Atualizando Firmware...";
        efeitos_.label2 = label2_ = "Atualizando Firmware...";
        enlace_.modos.atualizando_firmware = true;
    });
    agenda(200, [this] {
        efeitos_.status_visivel = true;
        const auto m = modelos::modelo(*ctx_.tipo_controlador);
        // The port name goes into avrdude's arguments through caminho_dispositivo, so it is
        // checked again here.
        if (!m || !nome_porta_valido(enlace_.porta().nome())) {
            fim_avrdude(FimFerramenta::falha_inicio("porta ou modelo inválido"));
            return;
        }
        const auto exec = compiler::grava_avrdude(*m, pasta_modelo(), caminho_dispositivo(), ctx_.programas);
        if (!exec) {
            fim_avrdude(FimFerramenta::falha_inicio("modelo sem gravação por avrdude"));
            return;
        }
        // From avrdude's start the flash may change: the mark is on the disk before it, and only
        // its exit status 0 clears it.
        const bool marcada = enlace_.marca_gravacao().antes_da_ferramenta(enlace_.porta().nome());
        // The callback captures the generation. If the write ended in the meantime, its result is
        // dropped.
        const int g = geracao_;
        ferramenta_rodando_ = true;
        ferramentas_.inicia(*exec, [this, g, marcada](const FimFerramenta& f) {
            if (g != geracao_) return;
            ferramenta_rodando_ = false;
            std::optional<std::string> aviso;
            if (f.como == FimFerramenta::Como::nao_iniciou)
                aviso = enlace_.marca_gravacao().nao_iniciou(marcada);
            fim_avrdude(f, aviso);
            emite();
            if (ao_mudar_prazo) ao_mudar_prazo();
        });
    });
}

void ConectaGrava::fim_avrdude(const FimFerramenta& f, const std::optional<std::string>& aviso) {
    efeitos_.status_visivel = false;
    efeitos_.status_mensagem = "";
    if (!f.sucesso()) {
        // The boot loader keeps waiting: "E" would start a half-written program.
        std::string texto = "Falha na gravação pelo avrdude";
        if (f.como == FimFerramenta::Como::saiu)
            texto += " (código " + std::to_string(f.codigo) + ")";
        else if (!f.detalhe.empty())
            texto += ": " + f.detalhe;
        if (f.como == FimFerramenta::Como::nao_iniciou) {
            texto += ".\rO programa não foi gravado!";
            if (aviso) texto += "\r" + *aviso;
        } else {
            // avrdude ran, exited or was killed, and may have stopped part-way through the flash.
            texto += ".\r" + enlace_.marca_gravacao().marca_com_texto(enlace_.porta().nome());
        }
        falha(texto);
        return;
    }
    // On success the mark is cleared before "E" is sent, so a failing "E" leaves no stale mark.
    limpa_marca();
    try {
        envia_comando_sair();
    } catch (const ErroPorta&) {
        // The write is done; the controller starts at its next power-on.
    }
    termina(FimGravacao::gravado);
    efeitos_.label2 = label2_ = desconectado;
    efeitos_.depuracao_habilitada = true;
    efeitos_.mensagens.push_back({texto_fim_avrdude, "Gravação"});
}

void ConectaGrava::via_usb() {
    // The USB road sends the frame and "prg" on the serial port, saves the port, then runs erase,
    // flash and start in turn.
    fase_ = Fase::usb;
    erro_usb_.reset();
    aguarda_reboot_ = false;
    efeitos_.grava_habilitado = false;
    // Steps that fail here do not stop the road: the failure is reported at its end.
    auto protegido = [this](std::function<void()> f) {
        return [this, f = std::move(f)] {
            // After one guarded step fails, the later guarded steps are skipped. The error waits
            // in erro_usb_ and is shown once the port comes back in usb_espera_porta.
            if (erro_usb_) return;
            try {
                f();
            } catch (const ErroPorta& e) {
                erro_usb_ = e.what();
            }
        };
    };
    agenda(0, protegido([this] {
               enlace_.porta().abre();
               enlace_.porta().purga();
           }));
    agenda(100, protegido([this] { enlace_.porta().escreve(quadro_modbus_desliga); }));
    agenda(0, protegido([this] { enlace_.porta().escreve("\r"); }));
    agenda(1000, protegido([this] { enlace_.porta().escreve("prg\r"); }));
    // This step is not guarded: closing and saving run even after an error. A refused save is
    // shown but does not stop the road.
    agenda(0, [this] {
        enlace_.porta().fecha();
        if (auto m = salva_ajuste_com(ctx_.dir_inicial, enlace_.porta().nome()))
            efeitos_.mensagens.push_back(*m);
    });
    agenda(1000, [this] { usb_ferramenta(0, enlace_.relogio().agora_ms()); });
}

void ConectaGrava::usb_ferramenta(int indice, std::int64_t desde) {
    // indice selects erase, flash or start. desde is when the first erase was tried, kept across
    // retries.
    static constexpr const char* passos[3] = {"erase", "flash", "start"};
    const auto m = modelos::modelo(*ctx_.tipo_controlador);
    std::vector<std::string> argv{ctx_.dfu_programmer, std::string(m->dispositivo_usb), passos[indice]};
    // Only the flash step takes the image file's name.
    if (indice == 1) argv.push_back(compilado::nome_arquivo_hex);
    const int g = geracao_;
    ferramenta_rodando_ = true;
    ferramentas_.inicia({argv, pasta_modelo()}, [this, g, indice, desde](const FimFerramenta& f) {
        if (g != geracao_) return;
        ferramenta_rodando_ = false;
        if (f.sucesso()) {
            if (indice < 2) {
                usb_ferramenta(indice + 1, desde);
            } else {
                // Nothing more until the user has read the box.
                efeitos_.aguarde_reboot = true;
                aguarda_reboot_ = true;
            }
        } else if (indice == 0 && f.saida.find("no device present") != std::string::npos &&
                   enlace_.relogio().agora_ms() - desde + 1000 <= limite_dispositivo_usb_ms) {
            // The device appears some time after "prg": ask again a second later.
            agenda(1000, [this, desde] { usb_ferramenta(0, desde); });
        } else {
            std::string texto = "Falha na gravação USB (" + ctx_.dfu_programmer + " " + passos[indice];
            texto += f.como == FimFerramenta::Como::saiu ? ", código " + std::to_string(f.codigo)
                                                         : ": " + f.detalhe;
            texto += ").\rO programa não foi gravado!";
            falha(texto);
        }
        // The tool runner calls this, not the timer, so passo runs here to start any step just
        // scheduled and to emit the effects.
        passo();
        if (ao_mudar_prazo) ao_mudar_prazo();
    });
}

void ConectaGrava::usb_espera_porta(int tentativas) {
    try {
        enlace_.porta().abre();
    } catch (const ErroPorta&) {
        // Failed opens are retried a second apart. With L = 10000, tries 0 to 9 are made and the
        // tenth failure fails the write.
        if (tentativas + 1 < limite_dispositivo_usb_ms / 1000) {
            agenda(1000, [this, tentativas] { usb_espera_porta(tentativas + 1); });
            return;
        }
        falha(texto_usb_sem_porta);
        return;
    }
    // The port stays open, because resposta_modbus_usb may still write the frame to it.
    efeitos_.traz_para_frente = true;
    efeitos_.mensagens.push_back(
        {texto_programa_gravado, titulo_aplicacao, TipoCaixa::titulada, Icone::informacao});
    if (erro_usb_) efeitos_.mensagens.push_back({*erro_usb_, titulo_erro});
    efeitos_.pergunta_modbus_usb = true;
}

void ConectaGrava::reboot_confirmado() {
    // This acts only once, and only after the start step succeeded.
    if (fase_ != Fase::usb || !aguarda_reboot_) return;
    aguarda_reboot_ = false;
    agenda(1000, [this] { usb_espera_porta(0); });
    passo();
    if (ao_mudar_prazo) ao_mudar_prazo();
}

void ConectaGrava::resposta_modbus_usb(bool ativa) {
    if (fase_ != Fase::usb) return;
    // Either answer ends the write as done. fim clears the mark, and termina closes the port
    // usb_espera_porta opened.
    auto fim = [this] {
        limpa_marca();
        termina(FimGravacao::gravado);
        efeitos_.grava_habilitado = true;
        efeitos_.depuracao_habilitada = true;
    };
    if (!ativa) {
        fim();
        emite();
        return;
    }
    // On yes, the frame goes out 100 ms from now and the write ends 100 ms after the frame.
    agenda(100, [this] { enlace_.porta().escreve(quadro_modbus_liga); });
    agenda(100, [this, fim] {
        fim();
        efeitos_.mensagens.push_back({"MODBUS USB ATIVADO", ""});
    });
    passo();
}

} // namespace korvel::link
