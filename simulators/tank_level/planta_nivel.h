#pragma once
// The level-control plant without its windows: a tank filled through a valve (Q2) and emptied by a
// pump (Q1), a high-level sensor I3 and a low-level sensor I4, lamps for Q3 and Q4 and two push
// buttons. Heights and positions in twips on the window; one step per 100 ms tick.
//
// The sensors read the settled level (I3 above 2780, I4 at or below 200) and are sent on the first
// tick and then on each change, so a level inside a sensor's switching band sends nothing.

#include "simulators/ddeclient/envio.h"

#include <string>
#include <string_view>
#include <vector>

namespace korvel::simuladores {

class PlantaNivel {
public:
    static constexpr int periodo_ms = 100;
    static constexpr int nivel_inicial = 225;
    static constexpr int topo_liquido_inicial = 4200;

    enum class Cor { ciano, amarelo_claro, azul_claro };

    // The output text as received: Q1..Q4 take whatever character stands at 2k (a character of the
    // closing line break, or nothing, where the text is shorter).
    void recebe_saida(std::string_view texto);
    // One tick; what it sends, in order.
    std::vector<Envio> passo();
    // "Liga" (1, I1) and "Desliga" (2, I2).
    std::vector<Envio> botao(int n, bool pressionado);
    std::vector<Envio> solta_botoes();
    // Every input label as it stands, I1..I4: what a newly opened link must be told.
    std::vector<Envio> entradas() const;

    // The output label of Q k as received; on / off read its first character.
    const std::string& rotulo_q(int k) const { return q_[k - 1]; }
    // The same as the visible label shows it: CR and LF as blanks.
    std::string legenda_q(int k) const;
    bool liga(int k) const { return !q_[k - 1].empty() && q_[k - 1][0] == '1'; }
    bool desliga(int k) const { return !q_[k - 1].empty() && q_[k - 1][0] == '0'; }
    char rotulo_i(int k) const { return i_[k - 1]; }

    int nivel() const { return nivel_; }
    int topo_liquido() const { return topo_liquido_; }
    Cor cor_liquido() const { return cor_; }
    bool lampada_q2() const { return lampada_q2_; }
    bool lampada_q3() const { return lampada_q3_; }
    bool lampada_q4() const { return lampada_q4_; }
    bool lampada_i3() const { return i_[2] == '1'; }
    bool lampada_i4() const { return i_[3] == '1'; }
    bool valvula_aberta() const { return valvula_aberta_; }
    bool jorro_visivel() const { return jorro_visivel_; }
    int jorro_topo() const { return jorro_topo_; }
    int figura_jorro() const { return figura_jorro_; } // 1..3
    int figura_bomba() const { return figura_bomba_; } // 1..3

private:
    void sensor(int k, bool ligado, std::vector<Envio>& envios);

    std::string q_[4];
    char i_[4] = {'0', '0', '0', '0'};
    bool enviado_[4] = {false, false, false, false}; // a sensor's first reading is always sent
    bool botoes_[2] = {false, false};
    int nivel_ = nivel_inicial;
    int topo_liquido_ = topo_liquido_inicial;
    Cor cor_ = Cor::ciano;
    bool lampada_q2_ = false;
    bool lampada_q3_ = false;
    bool lampada_q4_ = false;
    bool valvula_aberta_ = false;
    bool jorro_visivel_ = false;
    int jorro_topo_ = 3840;
    int quadro_jorro_ = 0;
    int figura_jorro_ = 1;
    int quadro_bomba_ = 0;
    int figura_bomba_ = 1;
};

} // namespace korvel::simuladores
