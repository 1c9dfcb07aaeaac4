/*
 * Moves an analog knob's raw value and angle by one pass of the held-button loop. The angle is
 * kept between angulo_maximo and angulo_minimo and the value within 0..1000. reinicia puts a knob
 * back to its selection state.
 */
#include "simulators/io_panel/botao_analogico.h"

namespace korvel::simuladores::io_panel {

void passe(BotaoAnalogico& b, BotaoMouse botao) {
    if (botao == BotaoMouse::nenhum) return;
    constexpr double passo_fino = pi_painel / 700;
    constexpr double passo_largo = pi_painel / 70;
    // The angle falls as the value rises: raw 0 sits at 9.2 and raw 1000 at 4.7.
    const int s = botao == BotaoMouse::esquerdo ? 1 : -1; // raising turns the angle down
    b.passe += 1;
    bool fino = false;
    bool largo = false;
    if (b.passe == 1) {
        b.angulo -= s * passo_fino;
        b.valor += s;
    }
    if (b.passe > 5) {
        b.angulo -= s * passo_fino;
        b.valor += s;
        fino = true;
    }
    // Going up, the large step is skipped from 950 on. Going down, it is skipped from 50 down.
    if (b.passe > 30 && (s > 0 ? b.valor < 950 : b.valor > 50)) {
        b.angulo -= s * passo_largo;
        b.valor += 10 * s;
        largo = true;
    }
    // Example: left button, angle 4.702; a fine step of about 0.0045 gives 4.6975, below 4.7, so
    // the angle is set to 4.7 and the +1 is removed again.
    if (s > 0 ? b.angulo < angulo_maximo : b.angulo > angulo_minimo) {
        b.angulo = s > 0 ? angulo_maximo : angulo_minimo;
        // Only the steps this pass took are taken back.
        if (fino) b.valor -= s;
        if (largo) b.valor -= 10 * s;
    }
    if (b.valor > 1000) b.valor = 1000;
    if (b.valor < 0) b.valor = 0;
}

void reinicia(BotaoAnalogico& b) {
    b.angulo = angulo_minimo;
    b.valor = valor_selecao;
    b.passe = 0;
}

} // namespace korvel::simuladores::io_panel
