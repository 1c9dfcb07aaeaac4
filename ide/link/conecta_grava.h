#pragma once
// "Conecta / Grava PLC": writes the compiled program into the controller by one of three roads.
// - serial: the sequencer (Timer5, 100 ms ticks) asks the running program its type ("TC\r"),
//   cross-checks the model, wakes the boot loader and runs the page download;
// - avrdude: after "IHM2" from a model written by avrdude, the wake-up bytes and then avrdude;
// - USB (68, 71): the port-freeing bytes, then the device tool, then the wait for the port.
// Pauses are scheduled steps, never a sleep on the window's thread; the Qt room calls passo() when
// proximo_prazo() comes (and after every event) and shows the effects, which arrive through
// ao_efeito. Tool runs end through the ToolRunner's callback.

#include "ide/common/ferramenta.h"
#include "ide/common/mensagem.h"
#include "ide/compilado/arquivo_hex.h"
#include "ide/compiler/ferramentas.h"
#include "ide/link/download_serial.h"
#include "ide/link/enlace.h"
#include "ide/link/fila_download.h"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvel::link {

inline constexpr int intervalo_timer5_ms = 100;
// A download that gets no answer for this long ends instead of waiting for ever.
inline constexpr int limite_silencio_download_ms = 5000;
// The USB device may take longer than a fixed pause to appear, and its port to come back.
inline constexpr int limite_dispositivo_usb_ms = 10000;
// The step by which a write's tool wait moves the status bar, and the wait's pace: 50 ms while the
// last write's model is written by avrdude, else the system timer's period.
inline constexpr int passo_progresso_gravacao = 40;
inline int intervalo_espera_ferramenta_ms(bool grava_via_avrdude) {
    return grava_via_avrdude ? 50 : 16;
}

inline constexpr const char* texto_plc_nao_encontrado = "Falha comunicação. PLC não encontrado !";
inline constexpr const char* texto_controlador_diferente =
    "Controlador conectado é diferente do informado,compilar novamente !";
inline constexpr const char* texto_fim_avrdude = "FIM-Programa gravado.";
inline constexpr const char* texto_programa_gravado = "PROGRAMA GRAVADO";
inline constexpr const char* texto_modelo_nao_identificado =
    "O controlador não informou o seu modelo.\rVerifique a conexão e tente novamente!";
// A model written by avrdude ("IHM2") found a controller of the serial boot loader ("IHM1", "13M16").
inline constexpr const char* texto_modelo_nao_gravavel =
    "O controlador conectado não pode ser gravado como o modelo escolhido.\r"
    "Escolha no Configurar Hardware o modelo do controlador conectado e compile novamente!";
inline constexpr const char* texto_download_sem_resposta =
    "O controlador parou de responder durante a gravação.";
// More CRs came than commands went out: the line carries something besides the boot loader's answers.
inline constexpr const char* texto_download_respostas_a_mais =
    "Chegaram mais respostas do que os comandos enviados durante a gravação.";
inline constexpr const char* texto_imagem_cortada =
    "O programa compilado não cabe na imagem de gravação.\rO programa não foi gravado!";
inline constexpr const char* texto_usb_sem_porta =
    "O controlador não voltou à porta serial em 10 s após a gravação USB.\rVerifique o controlador!";

// What the main window shows; unset fields stay as they are.
struct EfeitosGravacao {
    std::vector<Mensagem> mensagens;
    std::optional<std::string> label2;        // connection label
    std::optional<std::string> label11;       // status caption
    std::optional<bool> grava_habilitado;     // "Conecta / Grava PLC"
    std::optional<bool> depuracao_habilitada; // "Depuração"
    bool mostra_dialogo_modelo = false;       // modal; the room calls dialogo_fechado() when it closes
    bool aguarde_reboot = false;              // "Aguarde Reboot!"; the room calls reboot_confirmado()
    bool traz_para_frente = false;            // the main window comes to the front before the boxes
    bool pergunta_modbus_usb = false;         // "Ativa ModBUS USB?"; the room calls resposta_modbus_usb()
    // The status window: shown or hidden, caption, message label ("" hides it), progress bar.
    std::optional<bool> status_visivel;
    std::optional<std::string> status_legenda;
    std::optional<std::string> status_mensagem;
    std::optional<int> progresso_maximo;
    std::optional<int> progresso_posicao;
    bool vazio() const;
};

enum class FimGravacao { nenhum, gravado, falhou };

class ConectaGrava {
public:
    struct Contexto {
        int* tipo_controlador = nullptr;
        std::shared_ptr<const compilado::ImagemHex> imagem; // the last compile's image
        unsigned inicio_bloco = 0;                          // of the last compile's memory map
        std::filesystem::path dir_base;                     // the firmware folders
        std::filesystem::path dir_inicial;                  // "config.prx"
        std::filesystem::path pasta_dispositivos;
        compiler::ProgramasFerramentas programas;
        std::string dfu_programmer = "dfu-programmer";
        // `passo_progresso`, shared with the compile: every write sets it for its tool runs.
        int* passo_progresso = nullptr;
    };

    ConectaGrava(Enlace& enlace, ToolRunner& ferramentas, Contexto contexto);
    ConectaGrava(const ConectaGrava&) = delete;
    ConectaGrava& operator=(const ConectaGrava&) = delete;

    // What the start-up and every compile change: folders, the image and its memory map.
    Contexto& contexto() { return ctx_; }

    std::function<void(const EfeitosGravacao&)> ao_efeito;
    // A step was scheduled from inside the parser or a tool's end: proximo_prazo() moved.
    std::function<void()> ao_mudar_prazo;

    void SpeedButton27Click();
    // The model dialog closed; its probe left `controlador_ok` and `modelo_respondido` in the link.
    void dialogo_fechado();
    // The USB road waits on its "Aguarde Reboot!" box before it looks for the port again.
    void reboot_confirmado();
    void resposta_modbus_usb(bool ativa);
    // Runs what is due on the clock: paused writes, Timer5 ticks, the download's time-out.
    void passo();
    std::optional<std::int64_t> proximo_prazo() const;

    bool ativo() const { return fase_ != Fase::parado; }
    // avrdude or the USB tool runs: the status bar moves meanwhile (see passo_ferramenta()).
    bool ferramenta_rodando() const { return ferramenta_rodando_; }
    int intervalo_ferramenta_ms() const { return intervalo_espera_ferramenta_ms(enlace_.grava_via_avrdude); }
    int contador_passos() const { return contador_passos_; }
    const EstadoDownload& download() const { return download_; }
    FimGravacao fim() const { return fim_; }

private:
    enum class Fase { parado, dialogo, serial, avrdude, usb };
    struct Etapa {
        int pausa_ms;
        std::function<void()> faz;
    };

    void agenda(int pausa_ms, std::function<void()> faz);
    void escreve(int pausa_ms, std::string bytes);
    void Timer5Timer();
    void tique_15();
    void para_cruzado(int k);
    void termina(FimGravacao fim);
    void falha(const std::string& texto);
    void passo_cr();
    bool download_pendente() const;
    void envia_comando_sair();
    void Grav_KTRV31();
    // `aviso`: what the failure message adds about the mark's file.
    void fim_avrdude(const FimFerramenta& f, const std::optional<std::string>& aviso = std::nullopt);
    void limpa_marca();
    void via_usb();
    void usb_ferramenta(int indice, std::int64_t desde);
    void usb_espera_porta(int tentativas);
    void emite();
    std::filesystem::path pasta_modelo() const;
    std::string caminho_dispositivo() const;

    Enlace& enlace_;
    ToolRunner& ferramentas_;
    Contexto ctx_;
    Fase fase_ = Fase::parado;
    FimGravacao fim_ = FimGravacao::nenhum;
    EfeitosGravacao efeitos_;
    std::deque<Etapa> agenda_;
    std::int64_t agenda_base_ = 0;
    bool timer5_ = false;
    std::int64_t proximo_tique_ = 0;
    int contador_passos_ = 0;
    std::string label2_;
    EstadoDownload download_;
    // The download's writes; they keep their own pace and never hold the sequencer's ticks back.
    FilaDownload fila_;
    int posicao_enviada_ = 0; // the progress position: the furthest image byte the port took
    std::shared_ptr<const compilado::ImagemHex> imagem_; // taken when the write starts
    bool download_comecou_ = false;  // "M" is going out: the flash may change from here on
    bool marca_aberta_ = false;      // the mark this download set is still to be cleared
    bool download_iniciado_ = false; // "M" is out: its CR is the first one counted
    bool resposta_a_mais_ = false;   // a CR came with no command waiting for it
    std::int64_t ultimo_cr_ = 0;
    std::optional<std::string> erro_usb_; // the protected block's failure, reported at the end
    bool aguarda_reboot_ = false;
    bool ferramenta_rodando_ = false;
    int geracao_ = 0; // tool callbacks of an ended sequence are ignored
};

} // namespace korvel::link
