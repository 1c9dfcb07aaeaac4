#include "simulators/crate_filler/planta_enchimento.h"

#include "simulators/ddeclient/leitura.h"

namespace korvel::simuladores {

namespace {
// The filler pours into a box whose left lies strictly between these.
constexpr int sob_enchedor_de = 4080;
constexpr int sob_enchedor_ate = 5750;
// The box-present sensor sees a box whose left lies strictly between these.
constexpr int presenca_ate = 6500;
constexpr int altura_cheia = 760;
constexpr int altura_sensor_cheia = 700;
constexpr int derrame_maximo = 800;
constexpr int fim_da_esteira = 9500;
constexpr int volta_esquerda = -1000;
constexpr int gota = 3;
} // namespace

void PlantaEnchimento::recebe_saida(std::string_view texto) {
    for (int k = 1; k <= 4; ++k)
        if (const auto v = saida_q(texto, k)) q_[k - 1] = *v;
}

void PlantaEnchimento::envia_se_mudou(int k, char valor, char& ultimo, Passo& p) {
    rotulos_[k - 1] = valor;
    if (valor == ultimo) return;
    ultimo = valor;
    p.envios.push_back({"I" + std::to_string(k), std::string(1, valor)});
}

PlantaEnchimento::Passo PlantaEnchimento::passo() {
    Passo p;
    if (esperando_) return p;
    // Lamps Q1 and Q2 follow their outputs; the view reads q() directly.
    const bool sob_enchedor = caixa_esquerda_ > sob_enchedor_de && caixa_esquerda_ < sob_enchedor_ate;
    jorro_ = q_[2];
    if (q_[2] && sob_enchedor && conteudo_altura_ < altura_cheia) {
        conteudo_altura_ += gota;
        conteudo_topo_ -= gota;
    }
    const bool cheia = sob_enchedor && conteudo_altura_ > altura_sensor_cheia;
    luz_i3_ = cheia;
    envia_se_mudou(3, cheia ? '1' : '0', ultimo_i3_, p);
    if (q_[2] && rotulos_[3] == '0') {
        derrame_altura_ += gota;
        derrame_topo_ -= gota;
    }
    if (conteudo_altura_ > altura_cheia && q_[2] && rotulos_[2] == '1' && rotulos_[3] == '1') {
        derrame_altura_ += gota;
        derrame_topo_ -= gota;
    }
    if (derrame_altura_ > derrame_maximo) {
        esperando_ = true;
        p.pergunta_derrame = true;
        return p;
    }
    segunda_parte(p);
    return p;
}

PlantaEnchimento::Passo PlantaEnchimento::responde_derrame(bool ok) {
    Passo p;
    if (!esperando_) return p;
    esperando_ = false;
    if (ok) {
        derrame_altura_ = altura_inicial;
        derrame_topo_ = derrame_topo_inicial;
        conteudo_altura_ = altura_inicial;
        conteudo_topo_ = conteudo_topo_inicial;
        caixa_esquerda_ = caixa_esquerda_inicial;
        q_[2] = false; // until the next output text
        // The box is back at the start, so nothing is present any more: otherwise a "1" left from
        // the overflow would hold the program waiting for a box that never comes.
        const bool presente = caixa_esquerda_ > sob_enchedor_de && caixa_esquerda_ < presenca_ate;
        luz_i4_ = presente;
        rotulos_[3] = presente ? '1' : '0';
    }
    segunda_parte(p);
    return p;
}

void PlantaEnchimento::segunda_parte(Passo& p) {
    // Reads the label as the previous tick (or the reset) left it.
    envia_se_mudou(4, rotulos_[3], ultimo_i4_, p);
    if (!q_[3]) return;
    ++quadro_rolos_;
    switch (quadro_rolos_) {
    case 1:
        figura_rolos_ = 1;
        break;
    case 3:
        figura_rolos_ = 2;
        break;
    case 6:
        figura_rolos_ = 3;
        break;
    case 9:
        figura_rolos_ = 4;
        break;
    case 12:
        quadro_rolos_ = 0;
        break;
    default:
        break;
    }
    caixa_esquerda_ += velocidade;
    if (caixa_esquerda_ > fim_da_esteira) {
        caixa_esquerda_ = volta_esquerda;
        conteudo_topo_ = conteudo_topo_inicial;
        conteudo_altura_ = altura_inicial;
    }
    const bool presente = caixa_esquerda_ > sob_enchedor_de && caixa_esquerda_ < presenca_ate;
    luz_i4_ = presente;
    rotulos_[3] = presente ? '1' : '0';
}

std::vector<Envio> PlantaEnchimento::botao(int n, bool pressionado) {
    if (n < 1 || n > 2 || botoes_[n - 1] == pressionado) return {};
    botoes_[n - 1] = pressionado;
    rotulos_[n - 1] = pressionado ? '1' : '0';
    return {{"I" + std::to_string(n), pressionado ? "1" : "0"}};
}

std::vector<Envio> PlantaEnchimento::solta_botoes() {
    std::vector<Envio> r;
    for (int n = 1; n <= 2; ++n)
        for (auto& e : botao(n, false))
            r.push_back(std::move(e));
    return r;
}

} // namespace korvel::simuladores
