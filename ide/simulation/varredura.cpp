/*
 * Runs the PC simulation of a compiled ladder program. carrega prepares every row once,
 * SpeedButton11Click drives a four-state switch, and tick performs one scan. A scan copies the
 * simulation tables into the evaluator's contiguous variable arrays, publishing the growing output
 * text on the way. It then runs the PI block and the rate memory, executes the rows in order, and
 * clears the timers that nobody enables. Last, mostra walks the grid, stepping timers and counters
 * and setting the live-view markers. Rows read and write the evaluator copy, so a value written by
 * one row is seen by the rows below it in the same scan.
 */
#include "ide/simulation/varredura.h"

#include "ide/common/texto.h"
#include "ide/modelos/modelos.h"
#include "ide/simulation/taxa_contador.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace korvel::simulation {

using editor::TTipoElemento;

namespace {

// Appends v in decimal without a temporary string; 24 chars hold any int64 with its sign, so
// to_chars cannot run out of room here.
void anexa_decimal(std::string& s, std::int64_t v) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    s.append(buf, r.ptr);
}

// The halt text names the row as cita_linha quotes it, followed by the reason after a colon.
std::string na_linha(const editor::LadderProgram& p, int r, const std::string& motivo) {
    return "Simulação interrompida na linha " + p.cita_linha(r) + ": " + motivo;
}

// The row result of a rung that is not a compare rung: "True", or a number of at least 1.
bool energizada(const ResultadoAvaliacao& res) {
    // A logical result counts only near 1 or 0: 1.0 is on and 0.05 is off. Anything else, such as
    // 0.5 or 2, falls through to the numeric rule below.
    if (res.logico) {
        if (res.valor > 0.9 && res.valor < 1.1) return true;
        if (res.valor > -0.1 && res.valor < 0.1) return false;
    }
    return res.valor >= 1.0;
}

enum class FamiliaGrade { nenhuma, R, T, C, CR, I, Q };

struct OperandoGrade {
    FamiliaGrade familia = FamiliaGrade::nenhuma;
    std::size_t letras = 0;
};

OperandoGrade familia_grade(std::string_view t) {
    // Checked before the switch so that "CR7" gives CR with two letters and not C. substr on an
    // empty view is itself empty, so this order is harmless for "".
    if (t.substr(0, 2) == "CR") return {FamiliaGrade::CR, 2};
    if (t.empty()) return {};
    switch (t[0]) {
    case 'R':
        return {FamiliaGrade::R, 1};
    case 'T':
        return {FamiliaGrade::T, 1};
    case 'C':
        return {FamiliaGrade::C, 1};
    case 'I':
        return {FamiliaGrade::I, 1};
    case 'Q':
        return {FamiliaGrade::Q, 1};
    default:
        return {};
    }
}

} // namespace

std::uint32_t valor_palavra_l(double v) {
    // NaN and both infinities store 0.
    if (!std::isfinite(v)) return 0;
    // Whole numbers beyond 2^64 have no low bits left in a double; they keep none.
    const double t = std::fmod(std::trunc(v), 4294967296.0);
    // Negative whole parts wrap to the unsigned word: -1 gives fmod -1, plus 2^32 is 4294967295.
    // 4294967297.9 truncates to 4294967297 and keeps 1.
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(t < 0 ? t + 4294967296.0 : t));
}

std::int32_t valor_memoria(double v) {
    // The same 32 bits read as signed: -1.0 goes to 4294967295 and back to -1, and 2147483648.0
    // becomes -2147483648.
    return static_cast<std::int32_t>(valor_palavra_l(v));
}

Varredura::Varredura(TabelasSimulacao& tabelas, MonitorMemorias& monitor,
                     const editor::LadderProgram& programa, editor::LiveView& vista,
                     SaidaPublicacao* publicacao)
    : t_(tabelas), monitor_(monitor), programa_(programa), vista_(vista), publicacao_(publicacao) {
    // The scan writes the variables straight through each family's first address.
    for (std::size_t f = 0; f < num_familias; ++f) {
        const auto fam = static_cast<Familia>(f);
        const int maximo = VariaveisAvaliador::maximo(fam);
        // var() adds n-1 to this pointer, so each family's variables must form one contiguous run.
        // Comparing the first and last addresses checks that before any scan.
        base_[f] = &avaliador_.variavel(fam, 1);
        if (&avaliador_.variavel(fam, maximo) != base_[f] + (maximo - 1))
            throw std::logic_error("variáveis do avaliador fora de ordem");
    }
    // Leaves room for the R/Q flag pairs and every "M<value>" of a tick, so the repeated appends
    // of each tick do not reallocate.
    texto_.reserve(2 * num_variaveis + num_variaveis * 13);
}

void Varredura::carrega(const compiler::ExpressoesRungs& expressoes, int modelo) {
    // Clipped to the simulation's table sizes, so an indirect move never indexes past bits_r or
    // the memory variables.
    tabela_r_ = std::min(expressoes.tabela_r, num_variaveis);
    tabela_m_ = std::min(expressoes.tabela_m, num_memorias);
    const auto m = modelos::modelo(modelo);
    // An unknown model number gives no M8 computation.
    taxa_contador_ = m && m->taxa_contador;
    Tabela1<bool, num_variaveis> com_bloco{}, forcado{};
    for (int r = 1; r <= num_linhas_programa; ++r) {
        // Each row is prepared here once, compiling its texts into avaliador_; after this, ticks
        // only read linhas_.
        linhas_[r] = prepara_linha(expressoes, r, avaliador_);
        const LinhaVarredura& l = linhas_[r];
        // Records which timers have an error-free TON row and which ones a set or reset writes, to
        // find the timers that only a set or reset touches.
        if (l.saida == SaidaLinha::temporizador && l.erro.empty()) com_bloco[l.numero] = true;
        if ((l.saida == SaidaLinha::set || l.saida == SaidaLinha::reset) && l.familia == Familia::T &&
            l.erro.empty())
            forcado[l.numero] = true;
        // A memory preset is read at every scan in executa_linha instead, and a negative
        // preset_fixo is skipped, so neither is written here.
        if (l.preset_fixo < 0 || l.memoria_preset != 0) continue;
        if (l.saida == SaidaLinha::temporizador) t_.preset_t[r] = l.preset_fixo;
        if (l.saida == SaidaLinha::contador) t_.preset_c[r] = l.preset_fixo;
    }
    temporizadores_sem_bloco_.clear();
    // For example, a SET T5 with no TON T5 row lists 5, and tick then clears T5's bit and
    // accumulator after every scan.
    for (int n = 1; n <= num_variaveis; ++n)
        if (forcado[n] && !com_bloco[n]) temporizadores_sem_bloco_.push_back(n);
}

void Varredura::publica(std::string_view t) {
    // With no publication, every text is dropped.
    if (publicacao_) publicacao_->publica(t);
}

void Varredura::finaliza() {
    publica(texto_fim);
}

void Varredura::acrescenta(std::vector<Mensagem>& destino, std::vector<Mensagem>&& m) {
    for (auto& x : m)
        destino.push_back(std::move(x));
}

Comutacao Varredura::SpeedButton11Click() {
    Comutacao c;
    for (int n = 1; n <= num_variaveis; ++n) {
        // Every click, switching on or off, starts from cleared bits and accumulators, so a
        // restart never sees the previous run's state.
        t_.bits_r[n] = t_.bits_i[n] = t_.bits_c[n] = t_.bits_q[n] = t_.bits_cr[n] = t_.bits_t[n] = false;
        t_.acum_t[n] = t_.acum_c[n] = 0;
    }
    // Every timer row, not only rows 1..100: the accumulators were all cleared.
    for (int r = 1; r <= editor::num_linhas; ++r) {
        // The timer labels are keyed by row and written from last-column timer cells, so each such
        // row's label is reset here.
        const editor::Celula& cel = programa_.celula(editor::num_colunas, r);
        if (cel.tipo != TTipoElemento::vazio && !cel.operando.empty() && cel.operando[0] == 'T')
            vista_.texto_at[r] = "AT 0";
    }
    // Any messages the monitor returns while zeroing its fields join the click's messages.
    acrescenta(c.mensagens, monitor_.zera_campos());
    // A memory whose field already read "0" may still hold a value (a poke, a debug session).
    t_.mem_m.preenche(0);

    switch (estado_) {
    case EstadoSimulacao::desligada:
    case EstadoSimulacao::parando:
        c.ligou = true;
        c.inicia_timer = true;
        estado_ = EstadoSimulacao::ligada;
        // Switching on also brings up the publication's notice, such as an unusable socket folder,
        // at every switch-on.
        if (publicacao_)
            if (auto aviso = publicacao_->aviso_ao_ligar()) c.mensagens.push_back(std::move(*aviso));
        break;
    case EstadoSimulacao::ligada:
        // Timer1 runs on: the next tick publishes the full text again and stops it.
        publica(texto_fim);
        estado_ = EstadoSimulacao::parando;
        break;
    case EstadoSimulacao::interrompida:
        // A halted run already has Timer1 off, so the click only tells the simulators and switches
        // off.
        publica(texto_fim);
        estado_ = EstadoSimulacao::desligada;
        break;
    }
    return c;
}

void Varredura::interrompe(ResultadoVarredura& res, std::string texto) {
    // Only a running scan becomes interrompida; parando and desligada keep their state, and
    // desliga_timer stops Timer1 either way.
    if (estado_ == EstadoSimulacao::ligada) estado_ = EstadoSimulacao::interrompida;
    res.desliga_timer = true;
    if (res.interrompida) return; // one box per halt
    res.interrompida = true;
    res.mensagens.push_back(Mensagem{std::move(texto), titulo_erro_simulacao, TipoCaixa::titulada});
}

void Varredura::escreve_memoria(int d, std::int64_t v, ResultadoVarredura& res) {
    *var(Familia::M, d) = static_cast<double>(v);
    acrescenta(res.mensagens, monitor_.escreve_valor(d, v));
}

void Varredura::carrega_avaliador() {
    texto_.clear();
    // Cached base pointers: a family's variable n sits at index n-1.
    double* vm = base_[static_cast<std::size_t>(Familia::M)];
    double* vca = base_[static_cast<std::size_t>(Familia::CA)];
    double* vat = base_[static_cast<std::size_t>(Familia::AT)];
    double* vr = base_[static_cast<std::size_t>(Familia::R)];
    double* vi = base_[static_cast<std::size_t>(Familia::I)];
    double* vq = base_[static_cast<std::size_t>(Familia::Q)];
    double* vt = base_[static_cast<std::size_t>(Familia::T)];
    double* vc = base_[static_cast<std::size_t>(Familia::C)];
    double* vcr = base_[static_cast<std::size_t>(Familia::CR)];
    for (int n = 1; n <= num_variaveis; ++n) {
        const std::size_t i = static_cast<std::size_t>(n - 1);
        vm[i] = t_.mem_m[n];
        vca[i] = t_.acum_c[n];
        vat[i] = t_.acum_t[n];
        vr[i] = t_.bits_r[n] ? 1.0 : 0.0;
        // The R bit comes first, then the Q bit, for each number. For example, R1=1, Q1=0, R2=0,
        // Q2=1 builds "1001".
        texto_ += t_.bits_r[n] ? '1' : '0';
        vi[i] = t_.bits_i[n] ? 1.0 : 0.0;
        vq[i] = t_.bits_q[n] ? 1.0 : 0.0;
        texto_ += t_.bits_q[n] ? '1' : '0';
        // Published after every pair, so the clients see the text grow one pair at a time.
        publica(texto_);
        vt[i] = t_.bits_t[n] ? 1.0 : 0.0;
        vc[i] = t_.bits_c[n] ? 1.0 : 0.0;
        vcr[i] = t_.bits_cr[n] ? 1.0 : 0.0;
    }
    // Memories above num_variaveis reach the evaluator but not the text.
    for (int n = num_variaveis + 1; n <= num_memorias; ++n)
        vm[n - 1] = t_.mem_m[n];
    // The published text keeps M1..M100: the simulators read it by position.
    for (int k = 1; k <= num_variaveis; ++k) {
        texto_ += 'M';
        // Each value follows its 'M' with no separator: M1=5 and M2=-3 append "M5M-3".
        anexa_decimal(texto_, t_.mem_m[k]);
        publica(texto_);
    }
}

void Varredura::bloco_pi(ResultadoVarredura& res) {
    // Runs on the sixth call: the counter goes from 1 to 5 while returning early, reaches 6, runs,
    // and is reset to 0 below.
    if (++contador_pi <= 5) return;
    const double m11 = *var(Familia::M, 11), m19 = *var(Familia::M, 19), m21 = *var(Familia::M, 21);
    const double m23 = *var(Familia::M, 23), m25 = *var(Familia::M, 25);
    erro_pi = m21 - m19;
    // Error = M21 - M19; a negative error while M11 is 0 is replaced by the previous error.
    if (erro_pi < 0 && m11 == 0) erro_pi = erro_pi_anterior;
    // An incremental PI step, skipped when M25 is not positive since it divides. M21=500, M19=400,
    // M23=50, M25=10 and a previous error of 0 give 0.5 × (100 + 10) = 55 added.
    if (m25 > 0) saida_pi += (m23 / 100.0) * ((erro_pi - erro_pi_anterior) + erro_pi / m25);
    erro_pi_anterior = erro_pi;
    // Clamped to 0..1000 before it is stored in M11 as a truncated integer.
    if (saida_pi > 1000) saida_pi = 1000;
    if (saida_pi < 0) saida_pi = 0;
    escreve_memoria(11, valor_memoria(saida_pi), res);
    contador_pi = 0;
}

// The first lines of the program on these models, so every row reads this scan's M8.
void Varredura::taxa(ResultadoVarredura& res) {
    if (!taxa_contador_) return;
    // M4 and M10 are cut to 32-bit memory values first, so the rate sees the integers the memories
    // hold.
    escreve_memoria(8, taxa_contador(valor_memoria(*var(Familia::M, 4)), valor_memoria(*var(Familia::M, 10))),
                    res);
}

ResultadoVarredura Varredura::tick() {
    ResultadoVarredura res;
    // When neither ligada nor parando, Timer1 is told to stop and nothing runs.
    if (!timer_ativo()) {
        res.desliga_timer = true;
        return res;
    }
    res.executou = true;
    // Order matters: the tables go into the evaluator, then PI and M8 are computed so every row
    // sees them, then the rows run.
    carrega_avaliador();
    bloco_pi(res);
    taxa(res);
    for (int r = 1; r <= num_linhas_programa; ++r)
        if (!executa_linha(r, res)) return res;
    // Nothing enables these timers, so the controller's timer routine clears what a set wrote.
    for (const int n : temporizadores_sem_bloco_) {
        t_.bits_t[n] = false;
        t_.acum_t[n] = 0;
    }
    // mostra also steps every TON and CNT, so timers and counters advance only after all rows have
    // run.
    mostra(res);
    // A parando state gets exactly this one more full scan before switching off.
    if (estado_ == EstadoSimulacao::parando) {
        estado_ = EstadoSimulacao::desligada;
        res.desliga_timer = true;
    }
    return res;
}

bool Varredura::executa_linha(int r, ResultadoVarredura& res) {
    const LinhaVarredura& l = linhas_[r];
    if (l.saida == SaidaLinha::nenhuma) return true;
    // A row that could not be prepared halts the simulation, but the scan still goes on with the
    // next rows.
    if (!l.erro.empty()) {
        interrompe(res, na_linha(programa_, r, l.erro));
        return true;
    }

    switch (l.saida) {
    case SaidaLinha::nenhuma:
        break;
    case SaidaLinha::set:
    case SaidaLinha::reset:
        if (liga(l)) forca(l, l.saida == SaidaLinha::set);
        break;
    case SaidaLinha::matematica:
        // Unconditional math runs at every scan, whatever the condition.
        return contas(l, res);
    case SaidaLinha::matematica_saida:
        if (liga(l)) return contas(l, res);
        break;
    case SaidaLinha::deslocamento:
        desloca(l);
        break;
    case SaidaLinha::movimento:
        if (liga(l)) movimenta(l, res);
        break;
    case SaidaLinha::bobina_q:
        // A plain coil follows the condition at every scan; set_q and reset_q change the bit only
        // while the condition is on.
        escreve_bit(t_.bits_q, Familia::Q, l.numero, liga(l));
        break;
    case SaidaLinha::set_q:
        if (liga(l)) escreve_bit(t_.bits_q, Familia::Q, l.numero, true);
        break;
    case SaidaLinha::reset_q:
        if (liga(l)) escreve_bit(t_.bits_q, Familia::Q, l.numero, false);
        break;
    case SaidaLinha::bobina_r: {
        const bool on = liga(l);
        // The condition's state also picks the message: R1 when energized, R2 when not.
        if (rele_valido(r, l, on ? "Operador R1 sem identificação" : "Operador R2 sem identificação", res))
            escreve_bit(t_.bits_r, Familia::R, l.numero, on);
        break;
    }
    case SaidaLinha::set_r:
        if (liga(l) && rele_valido(r, l, "Operador R sem identificação", res))
            escreve_bit(t_.bits_r, Familia::R, l.numero, true);
        break;
    case SaidaLinha::reset_r:
        if (liga(l) && rele_valido(r, l, "Operador R sem identificação", res))
            escreve_bit(t_.bits_r, Familia::R, l.numero, false);
        break;
    case SaidaLinha::bobina_cr:
        escreve_bit(t_.bits_cr, Familia::CR, l.numero, liga(l));
        break;
    // A memory preset is read where its row stands, as the controller's "PT[n]=M[k];" is: a
    // memory written by a later row reaches the block one scan later.
    case SaidaLinha::temporizador:
        if (l.memoria_preset != 0) t_.preset_t[r] = valor_memoria(*var(Familia::M, l.memoria_preset));
        // The TON's enable is only stored here; the accumulator moves in mostra when the grid
        // reaches the row's timer cell.
        t_.bits_t_habilita[l.numero] = liga(l);
        break;
    case SaidaLinha::contador:
        if (l.memoria_preset != 0) t_.preset_c[r] = valor_memoria(*var(Familia::M, l.memoria_preset));
        // Likewise the count input is only stored; contador turns its rising edge into one count.
        t_.bits_c_conta[l.numero] = liga(l);
        break;
    }
    return true;
}

bool Varredura::liga(const LinhaVarredura& l) {
    const ResultadoAvaliacao v = avaliador_.avalia(l.condicao);
    // Compare rows use the result's own energizado(); the others go through energizada.
    return l.comparacao ? v.energizado() : energizada(v);
}

bool Varredura::contas(const LinhaVarredura& l, ResultadoVarredura& res) {
    // Each assignment is written before the next one is evaluated, so a later assignment in the
    // row reads the earlier result.
    for (const ContaLinha& c : l.contas) {
        const ResultadoAvaliacao v = avaliador_.avalia(c.indice);
        // Only NaN stops the scan, and an infinite result stores 0 through valor_palavra_l.
        // Stopping goes straight to desligada, skips parando, and sends "fim".
        if (std::isnan(v.valor)) {
            estado_ = EstadoSimulacao::desligada;
            publica(texto_fim);
            res.parada_divisao = true;
            res.desliga_timer = true;
            res.erro_operando = true;
            res.mensagens.push_back(
                Mensagem{mensagem_divisao_zero, titulo_erro_simulacao, TipoCaixa::titulada});
            return false;
        }
        if (c.palavra_l)
            *var(Familia::L, c.destino) = valor_palavra_l(v.valor);
        else
            escreve_memoria(c.destino, valor_memoria(v.valor), res);
    }
    return true;
}

// A coil's new state is seen by the rows below it in the same scan, as on the controller.
void Varredura::escreve_bit(Tabela1<bool, num_variaveis>& tabela, Familia f, int n, bool valor) {
    tabela[n] = valor;
    *var(f, n) = valor ? 1.0 : 0.0;
}

// What the generated C writes: the bit, or the whole L word. Timers and counters are then stepped
// at the end of the scan as the controller steps them. An input is forced for the rows below only:
// `bits_i` keeps the panel's state, read again at the next scan as the controller reads its inputs.
void Varredura::forca(const LinhaVarredura& l, bool valor) {
    switch (l.familia) {
    case Familia::T:
        escreve_bit(t_.bits_t, Familia::T, l.numero, valor);
        break;
    case Familia::C:
        escreve_bit(t_.bits_c, Familia::C, l.numero, valor);
        break;
    default: // I, L
        *var(l.familia, l.numero) = valor ? 1.0 : 0.0;
        break;
    }
}

bool Varredura::rele_valido(int r, const LinhaVarredura& l, const char* sem_numero, ResultadoVarredura& res) {
    // A negative numero means the R operand had no number; the message puts the operator and the
    // row on separate lines.
    if (l.numero < 0) {
        interrompe(res, std::string(sem_numero) + "\nLinha " + programa_.cita_linha(r));
        return false;
    }
    // A numbered operand out of range, such as R0, halts with "operando R0 fora da faixa 1 a
    // <num_variaveis>.".
    if (l.numero < 1 || l.numero > num_variaveis) {
        interrompe(res, na_linha(programa_, r,
                                 "operando R" + decimal(l.numero) + " fora da faixa 1 a " +
                                     decimal(num_variaveis) + "."));
        return false;
    }
    return true;
}

void Varredura::desloca(const LinhaVarredura& l) {
    // The condition is taken as a plain non-zero test, not through energizada's logical rule.
    const bool e = avaliador_.avalia(l.condicao).valor != 0.0;
    double& w = *var(Familia::L, l.numero);
    // cl is the word's edge latch: one shift per rise of the condition, re-armed when the
    // condition drops.
    double& cl = *var(Familia::CL, l.numero);
    const std::uint64_t u = valor_palavra_l(w);
    // The controller ANDs the input into the condition bitwise: an L word gives its bit 0.
    const bool entra = l.entrada_palavra_l ? (valor_palavra_l(*l.entrada) & 1u) != 0 : *l.entrada != 0.0;
    // Shifts in a 1, so w=5 becomes 11. Setting cl makes the next test fail, so the word shifts
    // only once.
    if (e && entra && cl == 0.0) {
        w = static_cast<double>((2 * u + 1) % 4294967296ULL);
        cl = 1;
    }
    if (e && cl == 0.0) {
        // Shifts in a 0, so w=5 becomes 10; bit 31 falls off, and 0x80000000 becomes 0.
        w = static_cast<double>((2 * u) % 4294967296ULL);
        cl = 1;
    }
    if (!e) cl = 0;
}

void Varredura::movimenta(const LinhaVarredura& l, ResultadoVarredura& res) {
    // A constant source keeps numero_fonte itself as the value.
    std::int64_t v = l.numero_fonte;
    const auto s = static_cast<int>(l.numero_fonte);
    switch (l.fonte) {
    case FonteMovimento::constante:
        break;
    case FonteMovimento::memoria:
        v = valor_memoria(*var(Familia::M, s));
        // Indirect: the memory holds the index, so M5=3 moves M3, or R3's bit when the destination
        // is a relay. An index of 0 or past the model's table moves nothing.
        if (l.indireto) {
            // Outside the firmware's table the generated guard moves nothing; so does this.
            const int maximo = l.destino == DestinoMovimento::rele ? tabela_r_ : tabela_m_;
            if (v < 1 || v > maximo) return;
            const auto k = static_cast<int>(v);
            v = l.destino == DestinoMovimento::rele ? (t_.bits_r[k] ? 1 : 0)
                                                    : valor_memoria(*var(Familia::M, k));
        }
        break;
    case FonteMovimento::palavra_l:
        v = valor_palavra_l(*var(Familia::L, s));
        break;
    case FonteMovimento::contador:
        v = t_.acum_c[s];
        break;
    case FonteMovimento::temporizador:
        v = t_.acum_t[s];
        break;
    }
    switch (l.destino) {
    case DestinoMovimento::memoria:
        // An L word into a memory keeps its low 32 bits, as the C assignment does.
        escreve_memoria(l.numero_destino, valor_memoria(static_cast<double>(v)), res);
        break;
    case DestinoMovimento::palavra_l:
        *var(Familia::L, l.numero_destino) = static_cast<std::uint32_t>(v);
        break;
    case DestinoMovimento::rele:
        // A relay takes the low byte: 256 gives off, 257 gives on.
        escreve_bit(t_.bits_r, Familia::R, l.numero_destino, (v & 0xFF) != 0);
        break;
    }
}

void Varredura::mostra(ResultadoVarredura& res) {
    // R and Q markers show only while simulating; the other families show the table state as it
    // is.
    const bool ativa = simulando();
    for (int r = 1; r <= editor::num_linhas; ++r) {
        for (int c = 1; c <= editor::num_colunas; ++c) {
            const editor::Celula& cel = programa_.celula(c, r);
            const int k = editor::indice(cel.tipo);
            // Only element indices 2 to 8 are drawn, and cells whose operand is "?" are skipped.
            if (k < 2 || k > 8 || cel.operando == "?") continue;
            const OperandoGrade og = familia_grade(cel.operando);
            if (og.familia == FamiliaGrade::nenhuma) continue;
            const auto num = numero_apos(cel.operando, og.letras);
            // A missing number halts only for R; the other families skip the cell quietly.
            if (!num) {
                if (og.familia == FamiliaGrade::R)
                    interrompe(res, "Operador R5 sem identificação\nLinha " + programa_.cita_linha(r));
                continue;
            }
            // Any family out of range halts, and interrompe keeps only the tick's first box.
            if (*num < 1 || *num > num_variaveis) {
                interrompe(res, na_linha(programa_, r,
                                         "operando \"" + cel.operando + "\" fora da faixa 1 a " +
                                             decimal(num_variaveis) + "."));
                continue;
            }
            const int n = static_cast<int>(*num);
            bool& marcador = vista_.marcador(c, r);
            switch (og.familia) {
            case FamiliaGrade::R:
                // For R, only these element indices get a marker.
                if (k == 2 || k == 3 || k == 4 || k == 7 || k == 8) marcador = ativa && t_.bits_r[n];
                break;
            case FamiliaGrade::T:
                // Cells to the left of the TON show the bit from before this scan's step, and rows
                // below see the stepped bit. The block cell itself is only cleared, never set on.
                if (!t_.bits_t[n])
                    marcador = false;
                else if (c < editor::num_colunas)
                    marcador = true;
                // Each last-column TON steps its timer once per scan, in grid order.
                if (c == editor::num_colunas && cel.tipo == TTipoElemento::TON) temporizador(r, n);
                break;
            case FamiliaGrade::C:
                if (!t_.bits_c[n])
                    marcador = false;
                else if (c < editor::num_colunas)
                    marcador = true;
                // Likewise, each last-column CNT steps its counter.
                if (c == editor::num_colunas && cel.tipo == TTipoElemento::CNT) contador(r, n);
                break;
            case FamiliaGrade::CR:
                marcador = t_.bits_cr[n];
                break;
            case FamiliaGrade::I:
                marcador = t_.bits_i[n];
                break;
            case FamiliaGrade::Q:
                marcador = ativa && t_.bits_q[n];
                break;
            case FamiliaGrade::nenhuma:
                break;
            }
        }
    }
}

void Varredura::temporizador(int r, int n) {
    const std::int32_t preset = t_.preset_t[r];
    std::int32_t& acum = t_.acum_t[n];
    // With the enable off, the accumulator and the done bit reset at once.
    if (!t_.bits_t_habilita[n]) {
        acum = 0;
        t_.bits_t[n] = false;
    } else {
        // The done bit sets when the accumulator reaches the preset and clears only with the
        // enable, also when a memory preset rises above the accumulator (the firmware's rule).
        const std::int64_t proximo = std::int64_t{acum} + incremento_temporizador;
        // Steps of 6 capped at the preset: preset 20 gives 6, 12, 18, 20, with done on the fourth
        // scan. A preset lowered under the accumulator pulls it down and sets done.
        acum = proximo <= preset ? static_cast<std::int32_t>(proximo) : preset;
        if (preset <= acum) t_.bits_t[n] = true;
    }
    std::string& rotulo = vista_.texto_at[r];
    // The row's label is rewritten in place as "AT <accumulator>", for example "AT 18".
    rotulo.assign("AT ");
    anexa_decimal(rotulo, acum);
}

void Varredura::contador(int r, int n) {
    const std::int32_t preset = t_.preset_c[r];
    std::int32_t& acum = t_.acum_c[n];
    // The reset bit CR clears the count before it is compared.
    if (t_.bits_cr[n]) acum = 0;
    // The done bit is taken before this scan's count, so it rises one scan after the accumulator
    // reaches the preset: preset 2 counts 1, then 2, then done.
    t_.bits_c[n] = acum >= preset;
    // borda_c latches per row: one count per rise of the count input, re-armed when the input
    // drops. Counting stops at the preset.
    if (!t_.bits_c_conta[n]) {
        t_.borda_c[r] = 0;
    } else if (std::int64_t{acum} + 1 <= preset && t_.borda_c[r] == 0) {
        ++acum;
        t_.borda_c[r] = 1;
    }
    std::string& rotulo = vista_.texto_ca[r];
    // The row's label becomes "CA <accumulator>", as for timers.
    rotulo.assign("CA ");
    anexa_decimal(rotulo, acum);
}

} // namespace korvel::simulation
