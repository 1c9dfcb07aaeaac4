/*
 * Steps the box-sorting plant: passo() reads the Q outputs last stored by recebe_saida(), moves
 * the boxes on the input belt, elevator and exit belts, and collects each change of an input
 * I1..I7 as a poke in the returned Passo. Boxes are indices into caixas_, and entrada_, elevador_,
 * saida_alta_ and saida_baixa_ say which box each place holds. When a box reaches an occupied
 * elevator, passo() stops early. Every later step then returns empty until responde_rejeicao()
 * resets that box and runs the rest of the step.
 */
#include "simulators/crate_sorter/planta_separacao.h"

#include "simulators/ddeclient/leitura.h"

#include <memory>
#include <random>

namespace korvel::simuladores {

namespace {
// A box arriving from the input belt is set to exactly this left, and no_elevador() tests for
// equality, so a box pushed to an exit (left 7665) no longer counts as on the elevator.
constexpr int esquerda_elevador = 6600; // a box is on the elevator when its left is exactly this
constexpr int esquerda_saida = 7665;
// The waiting place, where rejected boxes and boxes leaving an exit belt start again.
constexpr int espera_esquerda = 200;
constexpr int espera_topo = 3705;
// The high pusher and exit belt act only on a box whose top is above this; the low ones act only
// on a box below limite_empurra_baixo.
constexpr int limite_empurra_alto = 2800;
constexpr int limite_empurra_baixo = 5400;
constexpr int passo_esteira = 20;
constexpr int passo_saida = 5;
constexpr int passo_elevador = 5;
// An exit box whose left passes this goes back to the waiting place with its size kept, so boxes
// 1..4 circulate.
constexpr int fim_da_saida = 10800;
// I3 and I4 are on while their point lies strictly between the box's left and right edges: a small
// box at left 3000 spans to 3585, which covers 3510 but not 4215.
constexpr int ponto_i3 = 3510;
constexpr int ponto_i4 = 4215;

PlantaSeparacao::Sorteio sorteio_padrao() {
    // Not seeded by anything that changes: the same sizes at every start.
    auto gerador = std::make_shared<std::minstd_rand>(1u);
    // The generator's value minus min is divided by the range plus one, so the result lies in [0,
    // 1) and never reaches 1.
    return [gerador] {
        return static_cast<double>((*gerador)() - std::minstd_rand::min()) /
               (static_cast<double>(std::minstd_rand::max() - std::minstd_rand::min()) + 1.0);
    };
}
} // namespace

PlantaSeparacao::PlantaSeparacao(Sorteio sorteio)
    : sorteio_(sorteio ? std::move(sorteio) : sorteio_padrao()) {
    // Box 0 is the spare that stands for the empty elevator; box 1 starts on the input belt.
    caixas_[0] = Caixa{5205, 2595, false};
    caixas_[1] = Caixa{1860, 3720, false};
}

void PlantaSeparacao::recebe_saida(std::string_view texto) {
    // An output missing from the text keeps its last value.
    for (int k = 1; k <= 9; ++k)
        if (const auto v = saida_q(texto, k)) q_[k - 1] = *v;
}

// Only changes are sent: setting an input to the '0' or '1' its label already holds adds no poke.
void PlantaSeparacao::muda(int k, bool ligado, Passo& p) {
    const char v = ligado ? '1' : '0';
    if (i_[k - 1] == v) return;
    i_[k - 1] = v;
    p.envios.push_back({"I" + std::to_string(k), std::string(1, v)});
}

bool PlantaSeparacao::no_elevador(const Caixa& c) const {
    return c.esquerda == esquerda_elevador;
}

// I5 is the low level: lit while the elevator's box is on it with its top in 5740..5800. I6 below
// is the high level, 1620..1750.
void PlantaSeparacao::sensor_baixo(Passo& p) {
    const Caixa& v = caixas_[elevador_];
    muda(5, no_elevador(v) && v.topo >= 5740 && v.topo <= 5800, p);
}

void PlantaSeparacao::sensor_alto(Passo& p) {
    const Caixa& v = caixas_[elevador_];
    muda(6, no_elevador(v) && v.topo >= 1620 && v.topo <= 1750, p);
}

// Turns tick counts into belt frames: quadro_ 1, 5, 10 and 15 give frames 1..4 (4..1 when
// invertida), and any other tick keeps the frame shown. A running belt therefore changes frame
// four times per 20 ticks.
int PlantaSeparacao::figura(int quadro, int atual, bool invertida) {
    int n = 0;
    switch (quadro) {
    case 1:
        n = 1;
        break;
    case 5:
        n = 2;
        break;
    case 10:
        n = 3;
        break;
    case 15:
        n = 4;
        break;
    default:
        return atual;
    }
    return invertida ? 5 - n : n;
}

PlantaSeparacao::Passo PlantaSeparacao::passo() {
    Passo p;
    if (esperando_) return p;
    // quadro_ counts 1..19, then 0.
    if (++quadro_ == 20) quadro_ = 0;
    lampadas_[0] = q_[7];
    lampadas_[1] = q_[8];

    empurrador_alto_ = q_[3];
    // The pushed box becomes the high exit's box; its left is no longer esquerda_elevador, so
    // sensor_alto() turns I6 off.
    if (q_[3] && caixas_[elevador_].topo < limite_empurra_alto) {
        caixas_[elevador_].esquerda = esquerda_saida;
        saida_alta_ = elevador_;
        sensor_alto(p);
    }
    empurrador_baixo_ = q_[6];
    if (q_[6] && caixas_[elevador_].topo > limite_empurra_baixo) {
        caixas_[elevador_].esquerda = esquerda_saida;
        saida_baixa_ = elevador_;
        sensor_baixo(p);
    }
    marca_entrada_ = q_[0];
    if (q_[0]) {
        Caixa& e = caixas_[entrada_];
        // The box advances 20 per step while its left is below 6200. From 6160 it goes to 6180,
        // which passes 6170 and puts it on the elevator below.
        if (e.esquerda < 6200) e.esquerda += passo_esteira;
        muda(3, e.esquerda < ponto_i3 && ponto_i3 < e.esquerda + largura(e), p);
        muda(4, e.esquerda < ponto_i4 && ponto_i4 < e.esquerda + largura(e), p);
        if (e.esquerda > 6170) {
            e.esquerda = esquerda_elevador;
            muda(7, true, p);
            // The elevator is free only when its box was pushed to an exit. At the start elevador_
            // and both exits are box 0, so the first arrival is taken.
            if (saida_baixa_ == elevador_ || saida_alta_ == elevador_) {
                elevador_ = entrada_;
                if (entrada_ < 4) {
                    ++entrada_;
                    // tipo is the draw times ten, truncated, so draws of 0.6 or more give a large
                    // box.
                    const int tipo = static_cast<int>(sorteio_() * 10);
                    caixas_[entrada_].grande = tipo >= 6;
                } else {
                    entrada_ = 1; // box 1 keeps its picture
                }
            } else {
                // The step ends without fim_da_entrada() or resto().
                esperando_ = true;
                p.pergunta_rejeicao = true;
                return p;
            }
        }
        fim_da_entrada(p);
    }
    resto(p);
    return p;
}

PlantaSeparacao::Passo PlantaSeparacao::responde_rejeicao() {
    Passo p;
    if (!esperando_) return p;
    esperando_ = false;
    // entrada_ is unchanged, so the same box rides the belt again once Q1 is on.
    caixas_[entrada_].esquerda = espera_esquerda;
    caixas_[entrada_].topo = espera_topo;
    q_[0] = false; // until the next output text
    fim_da_entrada(p);
    resto(p);
    return p;
}

void PlantaSeparacao::fim_da_entrada(Passo&) {
    marca_entrada_ = true; // shown even when a sent-back box has just turned Q1 off
    figura_entrada_ = figura(quadro_, figura_entrada_, false);
}

void PlantaSeparacao::resto(Passo& p) {
    marca_saida_alta_ = q_[1];
    marca_saida_baixa_ = q_[2];
    if (q_[1]) {
        Caixa& a = caixas_[saida_alta_];
        if (a.topo < limite_empurra_alto) a.esquerda += passo_saida;
        if (a.esquerda > fim_da_saida) a = Caixa{espera_esquerda, espera_topo, a.grande};
        figura_saida_alta_ = figura(quadro_, figura_saida_alta_, false);
    }
    if (q_[2]) {
        Caixa& b = caixas_[saida_baixa_];
        if (b.topo > limite_empurra_baixo) b.esquerda += passo_saida;
        if (b.esquerda > fim_da_saida) b = Caixa{espera_esquerda, espera_topo, b.grande};
        figura_saida_baixa_ = figura(quadro_, figura_saida_baixa_, false);
    }
    // I7 is judged by the top before this step's move. A box arriving at top 3705 or 3720 lies
    // outside 3600..3700, so I7 goes off at the elevator's first move.
    const auto i7 = [&] {
        const int topo = caixas_[elevador_].topo;
        muda(7, topo > 3600 && topo < 3700, p);
    };
    // Taken together, the two ifs leave marca_elevador_ equal to Q5 or Q6. With both on, the box
    // moves down and then up in one step.
    if (!q_[4]) {
        if (!q_[5]) marca_elevador_ = false;
    } else {
        marca_elevador_ = true;
        i7();
        Caixa& v = caixas_[elevador_];
        // The box goes down by 5 until its top passes 5745: from 3705 it stops at 5750, inside
        // I5's window.
        if (no_elevador(v) && v.topo <= 5745) v.topo += passo_elevador;
        sensor_baixo(p);
        sensor_alto(p);
        figura_elevador_ = figura(quadro_, figura_elevador_, false);
    }
    if (!q_[5]) {
        if (!q_[4]) marca_elevador_ = false;
    } else {
        marca_elevador_ = true;
        i7();
        sensor_baixo(p);
        Caixa& v = caixas_[elevador_];
        // The box goes up by 5 until its top drops below 1745: from 3705 it stops at 1740, inside
        // I6's window.
        if (no_elevador(v) && v.topo >= 1745) v.topo -= passo_elevador;
        sensor_alto(p);
        figura_elevador_ = figura(quadro_, figura_elevador_, true);
    }
}

std::vector<Envio> PlantaSeparacao::botao(int n, bool pressionado) {
    // Only buttons 1 and 2 count, and only on a change: a second press, or releasing an unpressed
    // button, returns nothing.
    if (n < 1 || n > 2 || botoes_[n - 1] == pressionado) return {};
    botoes_[n - 1] = pressionado;
    Passo p;
    muda(n, pressionado, p);
    return p.envios;
}

// Only buttons still held produce a poke, so a second call returns nothing.
std::vector<Envio> PlantaSeparacao::solta_botoes() {
    std::vector<Envio> r;
    for (int n = 1; n <= 2; ++n)
        for (auto& e : botao(n, false))
            r.push_back(std::move(e));
    return r;
}

} // namespace korvel::simuladores
