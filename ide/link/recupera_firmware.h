#pragma once
// The firmware recovery wizard's rules (TForm6, "Recupera Firmware"): six steps for the user, a
// 200 ms handshake (Timer3) that sends "Z" until the boot loader acknowledges and then "V" until it
// gives its model code, and the avrdude write of the last build's image. The Qt room shows the
// steps and drives Timer3Timer() while timer3_ativo(); effects come back through ao_efeito.

#include "ide/common/ferramenta.h"
#include "ide/common/mensagem.h"
#include "ide/compiler/ferramentas.h"
#include "ide/link/enlace.h"

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace korvel::link {

inline constexpr int intervalo_timer3_ms = 200;
inline constexpr const char* texto_recuperacao_usb =
    "Este controlador é gravado pela USB: a recuperação pela serial não se aplica.";

struct PassoAssistente {
    bool vermelho = false; // the current step
    bool habilitado = false;
    bool operator==(const PassoAssistente&) const = default;
};

struct EfeitosRecuperacao {
    std::vector<Mensagem> mensagens;
    std::optional<std::array<PassoAssistente, 6>> passos; // Label1..Label6
    std::optional<std::string> botao_texto;
    std::optional<bool> botao_habilitado;
    std::optional<std::string> label2; // the main window's connection label
    std::optional<bool> depuracao_habilitada;
    std::optional<bool> status_visivel;
    std::optional<std::string> status_legenda;
    std::optional<std::string> status_mensagem; // "" hides the label
    std::optional<int> progresso_maximo;
    std::optional<int> progresso_posicao;
    bool mostra = false;  // show the wizard
    bool esconde = false; // hide it without its close handler
    bool fecha = false;   // close it (its close handler runs: FormClose)
    bool vazio() const;
};

class RecuperaFirmware {
public:
    struct Contexto {
        int* tipo_controlador = nullptr;
        std::filesystem::path dir_base;
        std::filesystem::path dir_inicial;
        std::filesystem::path pasta_dispositivos;
        compiler::ProgramasFerramentas programas;
        // `passo_progresso`: the step by which the tool wait moves the status bar.
        const int* passo_progresso = nullptr;
    };

    RecuperaFirmware(Enlace& enlace, ToolRunner& ferramentas, Contexto contexto);
    RecuperaFirmware(const RecuperaFirmware&) = delete;
    RecuperaFirmware& operator=(const RecuperaFirmware&) = delete;

    // The folders are known once the main window has first shown.
    Contexto& contexto() { return ctx_; }

    std::function<void(const EfeitosRecuperacao&)> ao_efeito;

    void Grav_firmwareExecute(); // the menu entry: store the port name, show the wizard
    void FormShow();
    void Button1Click();
    void FormClose();
    void Timer3Timer();

    bool timer3_ativo() const { return timer3_; }
    bool ferramenta_rodando() const { return avrdude_rodando_; }
    int intervalo_ferramenta_ms() const;
    int tag() const { return tag_; }
    const std::array<PassoAssistente, 6>& passos() const { return passos_; }

private:
    void resposta(const std::string& texto);
    void perde_porta();
    // `assistente`: the wizard still shows the session that started the tool. `aviso`: what the
    // failure message adds about the mark's file.
    void fim_avrdude(const FimFerramenta& f, bool assistente,
                     std::optional<std::string> aviso = std::nullopt);
    void marca(int passo_preto, int passo_vermelho);
    void emite();

    Enlace& enlace_;
    ToolRunner& ferramentas_;
    Contexto ctx_;
    EfeitosRecuperacao efeitos_;
    std::array<PassoAssistente, 6> passos_{};
    int tag_ = 0;
    bool timer3_ = false;
    bool visivel_ = false; // the wizard is on screen: the menu only brings it to the front
    bool avrdude_rodando_ = false;
    int geracao_ = 0; // one per showing of the wizard, and its close
};

} // namespace korvel::link
