#pragma once
// The box-sorting plant without its window: an input belt brings boxes of two sizes past two size
// sensors to an elevator, which carries each up or down to a pusher and an exit belt. Positions in
// twips inside the plant picture; one step per 20 ms tick. Every change of an input label is sent
// when it happens, so a sensor set and reset in one step sends both. A box arriving at an occupied
// elevator raises a message; the step waits for the click and then ends.

#include "simulators/ddeclient/envio.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace korvel::simuladores {

class PlantaSeparacao {
public:
    static constexpr int periodo_ms = 20;
    static constexpr int largura_pequena = 585;
    static constexpr int largura_grande = 1050;
    static constexpr int altura_caixa = 645;
    static constexpr const char* texto_rejeicao = "A esteira pode receber apenas 1 caixa por vez!!!";
    static constexpr const char* titulo_rejeicao = "Atenção!!";

    struct Caixa {
        int esquerda = 200;
        int topo = 3705;
        bool grande = false;
    };
    struct Passo {
        std::vector<Envio> envios;
        bool pergunta_rejeicao = false; // the step waits for responde_rejeicao()
    };

    // A number in [0, 1) per draw; the default repeats the same sizes from one start to the next.
    using Sorteio = std::function<double()>;
    explicit PlantaSeparacao(Sorteio sorteio = {});

    // The output text as received; Q1..Q9 take only "0" or "1".
    void recebe_saida(std::string_view texto);
    Passo passo();
    // The one button of the message; the box goes back to the waiting place and the rest of the
    // step runs.
    Passo responde_rejeicao();
    std::vector<Envio> botao(int n, bool pressionado);
    std::vector<Envio> solta_botoes();

    bool esperando_resposta() const { return esperando_; }
    bool q(int k) const { return q_[k - 1]; }
    char rotulo_i(int k) const { return i_[k - 1]; }
    // Box 0 is the spare that stands for the empty elevator (never shown); 1..4 circulate.
    const Caixa& caixa(int n) const { return caixas_[n]; }
    int caixa_entrada() const { return entrada_; }
    int caixa_elevador() const { return elevador_; }
    int caixa_saida_alta() const { return saida_alta_; }
    int caixa_saida_baixa() const { return saida_baixa_; }
    int figura_entrada() const { return figura_entrada_; } // 1..4
    int figura_saida_alta() const { return figura_saida_alta_; }
    int figura_saida_baixa() const { return figura_saida_baixa_; }
    int figura_elevador() const { return figura_elevador_; }
    bool marca_elevador() const { return marca_elevador_; }
    // The pictures the step shows or hides by an output; they change only when the step runs.
    bool marca_entrada() const { return marca_entrada_; }
    bool marca_saida_alta() const { return marca_saida_alta_; }
    bool marca_saida_baixa() const { return marca_saida_baixa_; }
    bool empurrador_alto() const { return empurrador_alto_; }
    bool empurrador_baixo() const { return empurrador_baixo_; }
    bool lampada(int q) const { return lampadas_[q == 9 ? 1 : 0]; } // Q8, Q9

private:
    void muda(int k, bool ligado, Passo& p);
    bool no_elevador(const Caixa& c) const;
    void sensor_baixo(Passo& p);
    void sensor_alto(Passo& p);
    void fim_da_entrada(Passo& p);
    void resto(Passo& p);
    int largura(const Caixa& c) const { return c.grande ? largura_grande : largura_pequena; }
    static int figura(int quadro, int atual, bool invertida);

    Sorteio sorteio_;
    bool q_[9] = {};
    char i_[7] = {'0', '0', '0', '0', '0', '0', '0'};
    bool botoes_[2] = {false, false};
    std::array<Caixa, 5> caixas_;
    int quadro_ = 0;
    int entrada_ = 1;
    int elevador_ = 0;
    int saida_alta_ = 0;
    int saida_baixa_ = 0;
    int figura_entrada_ = 1;
    int figura_saida_alta_ = 1;
    int figura_saida_baixa_ = 1;
    int figura_elevador_ = 1;
    bool marca_elevador_ = false;
    bool marca_entrada_ = false;
    bool marca_saida_alta_ = false;
    bool marca_saida_baixa_ = false;
    bool empurrador_alto_ = false;
    bool empurrador_baixo_ = false;
    bool lampadas_[2] = {false, false};
    bool esperando_ = false;
};

} // namespace korvel::simuladores
