#pragma once
// The box-filling plant without its window: a roller conveyor carries boxes under a filler; sensors
// for "box present" (I4) and "box full" (I3); material spills on the floor when the filler runs with
// no box under it or into a full one. Positions in twips inside the plant picture; one step per
// 30 ms tick. A step that raises the spill message stops there until the answer, then ends.

#include "simulators/ddeclient/envio.h"

#include <string_view>
#include <vector>

namespace korvel::simuladores {

class PlantaEnchimento {
public:
    static constexpr int periodo_ms = 30;
    static constexpr int velocidade = 50;
    static constexpr int caixa_esquerda_inicial = 1080;
    static constexpr int conteudo_topo_inicial = 4740;
    static constexpr int derrame_topo_inicial = 6990;
    static constexpr int altura_inicial = 15;
    static constexpr const char* texto_derrame = "A Caixa Derramou Muito...";
    static constexpr const char* titulo_derrame = "Atenção !!!!";

    struct Passo {
        std::vector<Envio> envios;
        bool pergunta_derrame = false; // the step waits for responde_derrame()
    };

    // The output text as received (with its CR LF); Q1..Q4 take only "0" or "1".
    void recebe_saida(std::string_view texto);
    // One tick. Does nothing while the spill message waits for its answer.
    Passo passo();
    // OK resets the scene; Cancel changes nothing (the message comes again next tick). The rest of
    // the waiting step then runs.
    Passo responde_derrame(bool ok);
    // Push buttons 1 (I1) and 2 (I2).
    std::vector<Envio> botao(int n, bool pressionado);
    // Window deactivated or hidden: a held button is let go.
    std::vector<Envio> solta_botoes();

    bool esperando_resposta() const { return esperando_; }

    // What the view shows.
    bool q(int k) const { return q_[k - 1]; }
    int caixa_esquerda() const { return caixa_esquerda_; }
    int conteudo_topo() const { return conteudo_topo_; }
    int conteudo_altura() const { return conteudo_altura_; }
    int derrame_topo() const { return derrame_topo_; }
    int derrame_altura() const { return derrame_altura_; }
    bool jorro_visivel() const { return jorro_; }
    bool luz_i3() const { return luz_i3_; }
    bool luz_i4() const { return luz_i4_; }
    int figura_rolos() const { return figura_rolos_; } // 1..4
    char rotulo_i(int k) const { return rotulos_[k - 1]; }
    bool botao_pressionado(int n) const { return botoes_[n - 1]; }

private:
    void segunda_parte(Passo& p);
    void envia_se_mudou(int k, char valor, char& ultimo, Passo& p);

    bool q_[4] = {false, false, false, false};
    int caixa_esquerda_ = caixa_esquerda_inicial;
    int conteudo_topo_ = conteudo_topo_inicial;
    int conteudo_altura_ = altura_inicial;
    int derrame_topo_ = derrame_topo_inicial;
    int derrame_altura_ = altura_inicial;
    bool jorro_ = false;
    bool luz_i3_ = false;
    bool luz_i4_ = false;
    int quadro_rolos_ = 0;
    int figura_rolos_ = 1;
    char rotulos_[4] = {'0', '0', '0', '0'};
    char ultimo_i3_ = '0';
    char ultimo_i4_ = '0';
    bool botoes_[2] = {false, false};
    bool esperando_ = false;
};

} // namespace korvel::simuladores
