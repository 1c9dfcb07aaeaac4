#pragma once
// The model dialog's rules (TForm5): picking a model and the probe that asks the controller's boot
// loader for its model code before a write. The Qt room shows the list and drives
// TestaControladorTimer every 50 ms while `ativa()`; what a handler decided comes back as
// `EfeitosSonda`, through `ao_efeito` for what the parser's probe branch decides.
//
// From "Aceitar" the ticks send: 1 "prg\r"; 3..9 "Z"; 21..27 "V"; a 600 ms pause; then the cycle
// again from 1 ("prg\r" on tick 28, "Z" on 30). Tick 31 times out (and still sends its "Z").
// The models the probe skips send nothing and end by the time-out.

#include "ide/common/mensagem.h"
#include "ide/link/enlace.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace korvel::link {

inline constexpr int intervalo_sonda_ms = 50;
inline constexpr int ticks_limite_sonda = 30;
inline constexpr int pausa_ciclo_sonda_ms = 600;

inline constexpr const char* texto_modelo_incompativel =
    "O Controlador especificado não é compativel com o conectado!\rDefina novamente o controlador!";
inline constexpr const char* texto_compilado_outro =
    "Programa compilado para outro controlador!\rRecompile o programa para o controlador correto!";
inline constexpr const char* titulo_informacao = "INFORMAÇÃO";
inline constexpr const char* titulo_erro = "ERRO !!!";

enum class CorStatus { preto, vermelho };

struct EfeitosSonda {
    std::vector<Mensagem> mensagens; // shown in order, before the dialog closes
    std::optional<CorStatus> cor_status;
    bool fecha_dialogo = false;
    // ComboBox1Change: the model changed; "IHM" off and the menu designer hidden until
    // `ajusta_tipo_controlador` runs for the new model.
    bool modelo_mudou = false;
    int novo_modelo = 0;
    bool vazio() const { return mensagens.empty() && !cor_status && !fecha_dialogo && !modelo_mudou; }
};

class Sonda {
public:
    // `tipo_controlador` is the program's model number, which the list writes; `modelo_compilado` the
    // model of the last compile (100 before any).
    Sonda(Enlace& enlace, int& tipo_controlador, const int& modelo_compilado);

    // The list's change event, fired by the user only; `indice` 0..70.
    EfeitosSonda ComboBox1Change(int indice);
    EfeitosSonda Button1Click(); // "Aceitar"
    EfeitosSonda Button2Click(); // "Sair"; closing the window by its frame is the same
    void FormActivate() { ticks_teste_ = 0; }
    // One probe tick.
    EfeitosSonda TestaControladorTimer();

    bool ativa() const { return timer_ligado_; }
    int ticks_teste() const { return ticks_teste_; }
    int ciclo() const { return ciclo_; }

    // What the probe branch of the parser decided (it runs inside a parser run).
    std::function<void(const EfeitosSonda&)> ao_efeito;

private:
    void resposta(const std::string& texto);
    void para();
    // Ends the probe when the mark of a write in progress is set; true when it did.
    bool recusa_marca(EfeitosSonda& e);
    // Writes one command; the mark, or a lost port, ends the probe with its message.
    bool envia(std::string_view bytes, EfeitosSonda& e);

    Enlace& enlace_;
    int& tipo_controlador_;
    const int& modelo_compilado_;
    bool timer_ligado_ = false;
    int ticks_teste_ = 0;
    int ciclo_ = 1; // the probe timer's Tag
    std::optional<std::int64_t> pausa_ate_;
};

} // namespace korvel::link
