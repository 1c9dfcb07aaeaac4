/*
 * Holds the panel's state and turns user actions into pokes. Switch events run through a state
 * machine per switch and give the new I<k> digit. Knob passes give the raw value for M15 or M16.
 * Output texts set the lamps, and each tick sets the display texts. Every returned Envio is first
 * stored in the panel's own captions, so the view only shows and sends it.
 */
#include "simulators/io_panel/painel.h"

#include "simulators/ddeclient/leitura.h"

namespace korvel::simuladores::io_panel {

namespace {

// Item names of the knobs' pokes, indexed by knob number minus 1.
constexpr std::array<const char*, 2> itens_botao{"M15", "M16"};

} // namespace

// A value outside the enum falls to the rv11 position.
int topo_marca(Modelo m) {
    switch (m) {
    case Modelo::rv11:
        return 2430;
    case Modelo::rv12:
        return 1980;
    case Modelo::rv13:
        return 1485;
    }
    return 2430;
}

// The order is M15, M16, then I1..I8.
std::vector<std::string> itens_entrada_painel() {
    std::vector<std::string> r{"M15", "M16"};
    for (int k = 1; k <= num_entradas; ++k)
        r.push_back("I" + std::to_string(k));
    return r;
}

Painel::Painel() {
    entradas_.fill("0");
    displays_.fill("");
    campos_.fill("");
}

void Painel::seleciona(Modelo m) {
    modelo_ = m;
    // RV11 has no knobs, so their angles and fields are left as they were, at load as set by the
    // constructor.
    if (m == Modelo::rv11) return;
    // RV12 starts with Q5 and Q6 unlit until the next output text.
    if (m == Modelo::rv12) lampadas_[4] = lampadas_[5] = false;
    // The knobs go back to valor_selecao and both mA fields are rebuilt from ma_.
    ma_ = 4.0;
    for (int i = 0; i < 2; ++i) {
        reinicia(botoes_[i]);
        campos_[i] = formata_ma(ma_);
    }
}

std::optional<Envio> Painel::chave(int k, EventoChave e) {
    // Switch numbers outside 1..8 produce nothing.
    if (k < 1 || k > num_entradas) return std::nullopt;
    EstadoChave& s = chaves_[k - 1];
    std::optional<std::string> novo;
    switch (s) {
    case EstadoChave::solta:
        // Only leaving solta and returning to solta change the digit. The latching steps in
        // between send nothing.
        if (e == EventoChave::pressiona) s = EstadoChave::presa, novo = "1";
        if (e == EventoChave::duplo_clique) s = EstadoChave::travada_duplo, novo = "1";
        break;
    case EstadoChave::presa:
        if (e == EventoChave::solta || e == EventoChave::perde_mouse) s = EstadoChave::solta, novo = "0";
        // Qt reports a double-click after the release of the first click: never while held.
        break;
    case EstadoChave::travada_duplo:
        // The release that ends a double-click keeps the switch latched, and its digit stays "1".
        if (e == EventoChave::solta || e == EventoChave::perde_mouse) s = EstadoChave::travada;
        break;
    case EstadoChave::travada:
        if (e == EventoChave::pressiona || e == EventoChave::duplo_clique) s = EstadoChave::travada_clique;
        break;
    case EstadoChave::travada_clique:
        if (e == EventoChave::solta || e == EventoChave::perde_mouse) s = EstadoChave::solta, novo = "0";
        break;
    }
    // No poke when the state changed but the digit did not, e.g. the release after a double-click.
    if (!novo) return std::nullopt;
    entradas_[k - 1] = *novo;
    return Envio{"I" + std::to_string(k), *novo};
}

void Painel::recebe_saida(std::string_view texto) {
    // The text is kept so that tick can read the displays from it later.
    texto_saida_.assign(texto);
    // A Q that saida_q reports nothing for keeps its lamp as it was.
    for (int q = 1; q <= 4; ++q)
        if (const auto v = saida_q(texto, q)) lampadas_[q - 1] = *v;
    // Q5 and Q6 are read only on RV12; other models leave them untouched.
    if (modelo_ == Modelo::rv12)
        for (int q = 5; q <= 6; ++q)
            if (const auto v = saida_q(texto, q)) lampadas_[q - 1] = *v;
}

void Painel::tick() {
    // M17 feeds display 1 and M18 feeds display 2. A display with no value keeps its last text.
    for (int d = 0; d < 2; ++d)
        if (auto v = display_grupo_m(texto_saida_, 17 + d)) displays_[d] = std::move(*v);
}

std::optional<Envio> Painel::pressiona_botao(int i, BotaoMouse b) {
    // Ignored for knobs other than 1 and 2, for no button, and on RV11.
    if (i < 1 || i > 2 || b == BotaoMouse::nenhum || !analogicas_visiveis()) return std::nullopt;
    botao_ = b;
    botao_ativo_ = i;
    // Restarting the pass count makes this first pass a single step.
    botoes_[i - 1].passe = 0;
    return passo_botao(i);
}

std::optional<Envio> Painel::passo_botao(int i) {
    if (i != botao_ativo_ || botao_ == BotaoMouse::nenhum) return std::nullopt;
    BotaoAnalogico& b = botoes_[i - 1];
    passe(b, botao_);
    // Raw 0..1000 maps to 4..20 mA, e.g. raw 500 gives 500/1000*16 + 4 = 12 mA.
    ma_ = b.valor / 1000.0 * 16 + 4;
    campos_[i - 1] = formata_ma(ma_);
    std::string legenda = std::to_string(b.valor);
    // Passes 2 to 5, and passes stopped at the angle's end, leave the value as it was. Those
    // passes send nothing.
    if (legenda == legendas_botao_[i - 1]) return std::nullopt;
    legendas_botao_[i - 1] = legenda;
    return Envio{itens_botao[i - 1], std::move(legenda)};
}

} // namespace korvel::simuladores::io_panel
