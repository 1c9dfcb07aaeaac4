#pragma once
// The PC simulation's scan: the switch of "Simul" and one scan per Timer1 tick. Each tick loads the
// simulation tables into the evaluator, publishes the output text, runs the PI block every sixth
// tick, runs every row of the last compile, advances the timers and counters and fills the grid's
// live view. Memories reach `mem_m` only through the memory monitor's fields.
//
// The core never shows anything: the tick returns its messages and what the window must change,
// and the Qt room shows the boxes after the tick has ended.

#include "ide/common/mensagem.h"
#include "ide/compiler/gerador_c.h"
#include "ide/editor/live_view.h"
#include "ide/editor/programa.h"
#include "ide/simulation/avaliador.h"
#include "ide/simulation/monitor_memorias.h"
#include "ide/simulation/tabelas.h"
#include "ide/simulation/varredura_linhas.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvel::simulation {

// Where the text of "enviadde" goes (the DDE item); called 200 times per tick with the growing text.
class SaidaPublicacao {
public:
    virtual ~SaidaPublicacao() = default;
    virtual void publica(std::string_view texto) = 0;
    // Why the text reaches no simulator, when the user can do something about it: told at every
    // switch-on of the simulation, which runs all the same.
    virtual std::optional<Mensagem> aviso_ao_ligar() const { return std::nullopt; }
};

inline constexpr const char* texto_fim = "fim";
inline constexpr const char* mensagem_divisao_zero = "Divisão por Zero !!!";
inline constexpr const char* titulo_erro_simulacao = "ERRO !!!";
inline constexpr int incremento_temporizador = 6; // per 50 ms tick

enum class EstadoSimulacao {
    desligada,   // Timer1 off
    ligada,      // `simulando` 1, Timer1 running
    parando,     // switched off, one more full scan to come
    interrompida // halted on a bad row: `simulando` 1, Timer1 off; the next click switches off
};

// What a click on "Simul" did.
struct Comutacao {
    bool ligou = false;              // on: caption "Simul - Ativada", palette off, monitor shown...
    bool inicia_timer = false;       // Timer1 must run
    std::vector<Mensagem> mensagens; // from the monitor fields; shown after the click
};

// What a tick did.
struct ResultadoVarredura {
    bool executou = false;           // a scan ran
    bool desliga_timer = false;      // Timer1 must stop
    bool parada_divisao = false;     // switched off at once: monitor hidden, palette on, caption off
    bool interrompida = false;       // halted on this tick (Timer1 off, the rest as it is)
    bool erro_operando = false;      // the editor's `erro_operando` := 1
    std::vector<Mensagem> mensagens; // shown after the tick, in order
};

class Varredura {
public:
    // `publicacao` may be null (nothing published). Every reference must outlive the scan.
    Varredura(TabelasSimulacao& tabelas, MonitorMemorias& monitor, const editor::LadderProgram& programa,
              editor::LiveView& vista, SaidaPublicacao* publicacao = nullptr);
    Varredura(const Varredura&) = delete;
    Varredura& operator=(const Varredura&) = delete;

    // The expressions of the last compile that fits, for model `modelo` (the compile's); compiles
    // each text once into the evaluator. Fixed presets of TON and CNT rows go into `preset_t` /
    // `preset_c` by row. The model says whether each scan starts with the rate memory M8.
    void carrega(const compiler::ExpressoesRungs& expressoes, int modelo);

    // SpeedButton11: switches on when off, off otherwise.
    Comutacao SpeedButton11Click();
    // Timer1: one scan.
    ResultadoVarredura tick();
    // Program end: "fim" for every simulator.
    void finaliza();

    void define_publicacao(SaidaPublicacao* p) { publicacao_ = p; }

    EstadoSimulacao estado() const { return estado_; }
    bool simulando() const {
        return estado_ == EstadoSimulacao::ligada || estado_ == EstadoSimulacao::interrompida;
    }
    bool timer_ativo() const {
        return estado_ == EstadoSimulacao::ligada || estado_ == EstadoSimulacao::parando;
    }

    Avaliador& avaliador() { return avaliador_; }
    const LinhaVarredura& linha(int r) const { return linhas_[r]; }

    // PI block state: never reset while the program runs.
    int contador_pi = 0;
    double erro_pi = 0.0;
    double erro_pi_anterior = 0.0;
    double saida_pi = 0.0;

private:
    void carrega_avaliador();
    void publica(std::string_view t);
    void bloco_pi(ResultadoVarredura& r);
    void taxa(ResultadoVarredura& r);
    // false when the tick must end at once (division by zero).
    bool executa_linha(int r, ResultadoVarredura& res);
    // The steps of a row: its condition, its math (false on a division by zero), a coil, the
    // relay-number check of the R coils, the L-word shift and the move block.
    bool liga(const LinhaVarredura& l);
    bool contas(const LinhaVarredura& l, ResultadoVarredura& res);
    void escreve_bit(Tabela1<bool, num_variaveis>& tabela, Familia f, int n, bool valor);
    void forca(const LinhaVarredura& l, bool valor);
    bool rele_valido(int r, const LinhaVarredura& l, const char* sem_numero, ResultadoVarredura& res);
    void desloca(const LinhaVarredura& l);
    void movimenta(const LinhaVarredura& l, ResultadoVarredura& res);
    void mostra(ResultadoVarredura& res);
    void temporizador(int r, int n);
    void contador(int r, int n);
    void interrompe(ResultadoVarredura& res, std::string texto);
    void escreve_memoria(int d, std::int64_t v, ResultadoVarredura& res);
    void acrescenta(std::vector<Mensagem>& destino, std::vector<Mensagem>&& m);

    double* var(Familia f, int n) { return base_[static_cast<std::size_t>(f)] + (n - 1); }

    TabelasSimulacao& t_;
    MonitorMemorias& monitor_;
    const editor::LadderProgram& programa_;
    editor::LiveView& vista_;
    SaidaPublicacao* publicacao_;
    Avaliador avaliador_;
    std::array<double*, num_familias> base_{};
    Tabela1<LinhaVarredura, num_linhas_programa> linhas_;
    // Timer numbers a set or reset writes that no TON row enables.
    std::vector<int> temporizadores_sem_bloco_;
    // The compiled model's R and M table sizes, which bound an indirect move's index.
    int tabela_r_ = num_variaveis;
    int tabela_m_ = num_memorias;
    // The compiled model's program computes M8 at its top (`taxa_contador`).
    bool taxa_contador_ = false;
    EstadoSimulacao estado_ = EstadoSimulacao::desligada;
    std::string texto_;
};

// A math result as the C assignment stores it in a memory: truncated toward zero, its low 32 bits.
std::int32_t valor_memoria(double v);
// The same into an L word, taken as unsigned.
std::uint32_t valor_palavra_l(double v);

} // namespace korvel::simulation
