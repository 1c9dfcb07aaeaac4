#pragma once
// The front panel of a KT-RV1 controller: model choice, input switches, output lamps and relays, and
// on two of the models the analog knobs and output displays. Output texts come in, pokes go out, and
// the view reads what to show from here.

#include "simulators/ddeclient/envio.h"
#include "simulators/io_panel/botao_analogico.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvel::simuladores::io_panel {

enum class Modelo { rv11 = 1, rv12 = 2, rv13 = 3 };
inline constexpr std::array<const char*, 3> nomes_modelo{"KT-RV11", "KT-RV12", "KT-RV13"};

// The mark's top on the board picture, in twips, per model.
int topo_marca(Modelo m);

inline constexpr int num_entradas = 8;
inline constexpr int num_saidas = 6;


// A switch: a press holds it on while the button is down; a double-click latches it on, and the
// next click on it lets it go.
enum class EstadoChave {
    solta,
    presa,         // held by the mouse
    travada_duplo, // latched by the double-click whose release is still to come
    travada,       // latched
    travada_clique // latched, pressed again: its release lets it go
};
enum class EventoChave {
    pressiona,
    solta,
    duplo_clique,
    perde_mouse // window deactivated or hidden, mouse grab lost: the release that will not come
};

// The input items of the panel's links, in the order they open (after the output link).
std::vector<std::string> itens_entrada_painel();

class Painel {
public:
    Painel();

    // The option handlers; nothing is poked. A model with knobs resets them.
    void seleciona(Modelo m);
    Modelo modelo() const { return modelo_; }

    // Switch k (1..8); the poke to send, if any.
    std::optional<Envio> chave(int k, EventoChave e);
    EstadoChave estado_chave(int k) const { return chaves_[k - 1]; }
    // The pressed picture shows.
    bool chave_pressionada(int k) const { return estado_chave(k) != EstadoChave::solta; }
    bool chave_visivel(int k) const { return k <= 6 || modelo_ == Modelo::rv11; }
    // The digit on the board (the input link's caption).
    const std::string& legenda_entrada(int k) const { return entradas_[k - 1]; }

    // A new caption of the output link ("fim" is the link's business, not the panel's).
    void recebe_saida(std::string_view texto);
    // Q1..Q6 lit; the relays follow Q1..Q4.
    bool lampada_acesa(int q) const { return lampadas_[q - 1]; }
    bool lampadas_q56_visiveis() const { return modelo_ == Modelo::rv12; }

    // Timer1: the analog output displays from the current output text.
    void tick();
    const std::string& display_saida(int d) const { return displays_[d - 1]; }
    bool analogicas_visiveis() const { return modelo_ != Modelo::rv11; }
    bool displays_visiveis() const { return modelo_ == Modelo::rv13; }

    // Knob i (1, 2): a press starts the turning and runs its first pass; the view repeats passo_botao
    // while the button is held and calls solta_botao on any release or focus loss.
    std::optional<Envio> pressiona_botao(int i, BotaoMouse b);
    std::optional<Envio> passo_botao(int i);
    void solta_botao() { botao_ = BotaoMouse::nenhum; }
    BotaoMouse botao_segurado() const { return botao_; }
    int botao_ativo() const { return botao_ativo_; }
    const BotaoAnalogico& botao(int i) const { return botoes_[i - 1]; }
    // The knob's mA field and its link label's caption.
    const std::string& campo_ma(int i) const { return campos_[i - 1]; }
    const std::string& legenda_botao(int i) const { return legendas_botao_[i - 1]; }

private:
    Modelo modelo_ = Modelo::rv11;
    std::array<EstadoChave, num_entradas> chaves_{};
    std::array<std::string, num_entradas> entradas_;
    std::array<bool, num_saidas> lampadas_{};
    std::string texto_saida_;
    std::array<std::string, 2> displays_;
    std::array<BotaoAnalogico, 2> botoes_{};
    std::array<std::string, 2> campos_;
    std::array<std::string, 2> legendas_botao_;
    double ma_ = 4.0;
    BotaoMouse botao_ = BotaoMouse::nenhum;
    int botao_ativo_ = 0;
};

} // namespace korvel::simuladores::io_panel
