/*
 * Advances the tank model one tick at a time from the last output text: Q2 fills, Q1 pumps out, Q3
 * and Q4 set the lamps and the liquid colour, and the level drives sensors I3 and I4. recebe_saida
 * stores the outputs, passo applies them and returns what to send, and botao feeds I1 and I2.
 * Sensors and buttons both write i_.
 */
#include "simulators/tank_level/planta_nivel.h"

#include "simulators/ddeclient/leitura.h"

namespace korvel::simuladores {

namespace {
constexpr int passo_nivel = 20;
constexpr int nivel_maximo = 3680; // filling goes on while below
constexpr int nivel_jorro = 2900;  // the stream shows while below
constexpr int jorro_acima = 400;   // the stream's top above the liquid's
constexpr int nivel_minimo = 200;  // pumping goes on while above
constexpr int sensor_alto_acima = 2780;
constexpr int sensor_baixo_ate = 200;
} // namespace

// A missing character leaves that output empty, so liga and desliga both read false and passo
// keeps what that output drives.
void PlantaNivel::recebe_saida(std::string_view texto) {
    for (int k = 4; k >= 1; --k) {
        const auto c = caractere_q(texto, k);
        q_[k - 1] = c ? std::string(1, *c) : std::string();
    }
}

void PlantaNivel::sensor(int k, bool ligado, std::vector<Envio>& envios) {
    const char v = ligado ? '1' : '0';
    // enviado_ makes the first reading go out even when it equals the initial '0'.
    if (enviado_[k - 1] && i_[k - 1] == v) return;
    enviado_[k - 1] = true;
    i_[k - 1] = v;
    envios.push_back({"I" + std::to_string(k), std::string(1, v)});
}

std::vector<Envio> PlantaNivel::passo() {
    std::vector<Envio> envios;
    if (desliga(2)) {
        lampada_q2_ = false;
        valvula_aberta_ = false;
        jorro_visivel_ = false;
    }
    if (desliga(3)) lampada_q3_ = false;
    if (desliga(3) && desliga(4)) cor_ = Cor::ciano;
    if (liga(4)) {
        lampada_q4_ = true;
        cor_ = Cor::azul_claro;
    }
    // Checked after liga(4), so with Q3 and Q4 both at 1 the liquid ends light yellow.
    if (liga(3)) {
        lampada_q3_ = true;
        cor_ = Cor::amarelo_claro;
    }
    if (desliga(4)) lampada_q4_ = false;

    // From 225 in steps of 20, the last fill starts at 3665 and stops at 3685.
    if (liga(2) && nivel_ < nivel_maximo) {
        lampada_q2_ = true;
        valvula_aberta_ = true;
        jorro_topo_ = topo_liquido_ - jorro_acima;
        jorro_visivel_ = true;
        nivel_ += passo_nivel;
        topo_liquido_ -= passo_nivel;
        jorro_visivel_ = nivel_ < nivel_jorro;
        ++quadro_jorro_;
        // Ticks 1-2 show picture 1, 3-4 picture 2 and 5-7 picture 3, and then the count restarts.
        if (quadro_jorro_ == 1)
            figura_jorro_ = 1;
        else if (quadro_jorro_ == 3)
            figura_jorro_ = 2;
        else if (quadro_jorro_ == 5)
            figura_jorro_ = 3;
        else if (quadro_jorro_ == 7)
            quadro_jorro_ = 0;
    }
    if (liga(1)) {
        ++quadro_bomba_;
        figura_bomba_ = quadro_bomba_;
        if (quadro_bomba_ == 3) quadro_bomba_ = 0;
        // From 225 the level goes to 205, then to 185, where pumping stops and I4 reads 1.
        if (nivel_ > nivel_minimo) {
            nivel_ -= passo_nivel;
            topo_liquido_ += passo_nivel;
        }
    }
    sensor(3, nivel_ > sensor_alto_acima, envios);
    sensor(4, nivel_ <= sensor_baixo_ate, envios);
    return envios;
}

std::vector<Envio> PlantaNivel::botao(int n, bool pressionado) {
    // An unchanged state sends nothing, so releasing twice sends one 0.
    if (n < 1 || n > 2 || botoes_[n - 1] == pressionado) return {};
    botoes_[n - 1] = pressionado;
    i_[n - 1] = pressionado ? '1' : '0';
    return {{"I" + std::to_string(n), pressionado ? "1" : "0"}};
}

std::vector<Envio> PlantaNivel::entradas() const {
    std::vector<Envio> r;
    for (int k = 1; k <= 4; ++k)
        r.push_back({"I" + std::to_string(k), std::string(1, i_[k - 1])});
    return r;
}

std::string PlantaNivel::legenda_q(int k) const {
    std::string s = q_[k - 1];
    for (char& c : s)
        if (c == '\r' || c == '\n') c = ' ';
    return s;
}

std::vector<Envio> PlantaNivel::solta_botoes() {
    std::vector<Envio> r;
    for (int n = 1; n <= 2; ++n)
        for (auto& e : botao(n, false))
            r.push_back(std::move(e));
    return r;
}

} // namespace korvel::simuladores
