/*
 * Implements the evaluator. compila turns each new text into postfix instructions through
 * compila_expressao, appends them to one shared code vector, and records the text's slice and
 * index. avalia runs a slice on a small stack machine. compila and avalia_sem_cache both compile
 * into the scratch ExpressaoCompilada and grow the value stack to the depth the compiler reports;
 * executa writes into that stack without checks. Each result carries the compiler's truth-value
 * flag, which decides how it prints.
 */
#include "ide/simulation/avaliador.h"

#include "ide/simulation/avaliador_sintaxe.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace korvel::simulation {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Any non-zero value is true, so contacts (0/1), bit tests and comparisons combine alike.
inline bool verdade(double v) {
    // NaN also counts as true, since it compares unequal to 0.
    return v != 0.0;
}
inline double logico(bool b) {
    return b ? 1.0 : 0.0;
}

// The L words are 32-bit patterns kept in doubles; a value that is no integer pattern has no bits.
inline double bit_da_palavra(double v, int bit) {
    // The negated test also rejects NaN, and the bounds keep the cast to int64 within range. The
    // cast truncates, so 5.7 reads as 5, whose bit 2 is 1. A negative value reads as its two's
    // complement pattern, so -1 has every bit set.
    if (!(v > -9.2e18 && v < 9.2e18)) return 0.0;
    const auto padrao = static_cast<std::uint64_t>(static_cast<std::int64_t>(v));
    return static_cast<double>((padrao >> bit) & 1u);
}

inline double calcula_potencia(double a, double b) {
    return std::pow(a, b);
}
inline double calcula_multiplica(double a, double b) {
    return a * b;
}
// A divisor within 1E-30 of zero gives NaN, which the math rows report as a division by zero.
inline double calcula_divide(double a, double b) {
    // For example, 1 / 1E-31 gives NaN rather than 1E31.
    return std::fabs(b) < 1e-30 ? nan : a / b;
}
// div and mod work on the truncated operands; a zero divisor gives NaN like "/".
inline double calcula_div_inteira(double a, double b) {
    const double d = std::trunc(b);
    // For 7.9 div 2.5 the operands become 7 and 2, and 7 / 2 = 3.5 truncates to 3. A divisor such
    // as 0.4 truncates to 0 and gives NaN.
    return d == 0.0 ? nan : std::trunc(std::trunc(a) / d);
}
inline double calcula_modulo(double a, double b) {
    const double d = std::trunc(b);
    // fmod keeps the sign of the dividend: -7 mod 2 gives -1, and 7 mod -2 gives 1.
    return d == 0.0 ? nan : std::fmod(std::trunc(a), d);
}
inline double calcula_soma(double a, double b) {
    return a + b;
}
inline double calcula_subtrai(double a, double b) {
    return a - b;
}
inline double calcula_igual(double a, double b) {
    return logico(a == b);
}
inline double calcula_diferente(double a, double b) {
    return logico(a != b);
}
inline double calcula_menor(double a, double b) {
    return logico(a < b);
}
inline double calcula_menor_igual(double a, double b) {
    return logico(a <= b);
}
inline double calcula_maior(double a, double b) {
    return logico(a > b);
}
inline double calcula_maior_igual(double a, double b) {
    return logico(a >= b);
}
inline double calcula_e(double a, double b) {
    return logico(verdade(a) && verdade(b));
}
inline double calcula_ou(double a, double b) {
    return logico(verdade(a) || verdade(b));
}
inline double calcula_ou_exclusivo(double a, double b) {
    return logico(verdade(a) != verdade(b));
}

} // namespace

void Avaliador::reserva_pilha(int profundidade) {
    // The stack only grows, so it fits the deepest expression compiled so far.
    if (pilha_.size() < static_cast<std::size_t>(profundidade))
        pilha_.resize(static_cast<std::size_t>(profundidade));
}

int Avaliador::compila(std::string_view texto) {
    // The transparent hash and equal_to<> let a string_view find a std::string key without
    // building a string.
    if (auto it = indices_.find(texto); it != indices_.end()) return it->second;
    // If this throws, codigo_, expressoes_ and indices_ stay untouched, because all three change
    // only after the compile succeeds.
    compila_expressao(texto, variaveis_, rascunho_);
    reserva_pilha(rascunho_.profundidade);
    // Offsets into codigo_, not pointers, so the entry stays valid when the vector reallocates.
    const Entrada e{static_cast<std::uint32_t>(codigo_.size()),
                    static_cast<std::uint32_t>(rascunho_.codigo.size()), rascunho_.logico};
    codigo_.insert(codigo_.end(), rascunho_.codigo.begin(), rascunho_.codigo.end());
    expressoes_.push_back(e);
    const int indice = static_cast<int>(expressoes_.size()) - 1;
    indices_.emplace(std::string(texto), indice);
    return indice;
}

std::optional<int> Avaliador::tenta_compilar(std::string_view texto, std::string* erro) {
    try {
        return compila(texto);
    } catch (const ErroExpressao& e) {
        if (erro != nullptr) *erro = e.what();
        return std::nullopt;
    }
}

ResultadoAvaliacao Avaliador::avalia(int indice) {
    // at throws std::out_of_range for an index that compila never returned.
    const Entrada& e = expressoes_.at(static_cast<std::size_t>(indice));
    const Instrucao* ini = codigo_.data() + e.inicio;
    return executa(ini, ini + e.tamanho, e.logico);
}

ResultadoAvaliacao Avaliador::avalia_sem_cache(std::string_view texto) {
    // Overwrites rascunho_ in place and leaves the cache alone; a parse error propagates to the
    // caller.
    compila_expressao(texto, variaveis_, rascunho_);
    reserva_pilha(rascunho_.profundidade);
    const Instrucao* ini = rascunho_.codigo.data();
    return executa(ini, ini + rascunho_.codigo.size(), rascunho_.logico);
}

ResultadoAvaliacao Avaliador::executa(const Instrucao* inicio, const Instrucao* fim, bool e_logico) {
    // The top of the stack lives in `topo`; the rest below sp. The compiler sized the stack for
    // this code (the first push spills a meaningless top, hence no underflow).
    double* sp = pilha_.data();
    double topo = 0.0;
    for (const Instrucao* i = inicio; i != fim; ++i) {
        switch (i->op) {
        // Each push spills the old top below sp and loads the new value; the first spill stores
        // the initial 0 in slot 0.
        case Operacao::constante:
            *sp++ = topo;
            topo = i->constante;
            break;
        case Operacao::variavel:
            *sp++ = topo;
            topo = *i->endereco;
            break;
        case Operacao::nao_variavel:
            *sp++ = topo;
            topo = logico(!verdade(*i->endereco));
            break;
        case Operacao::bit_l:
            *sp++ = topo;
            topo = bit_da_palavra(*i->endereco, i->bit);
            break;
        case Operacao::negativo:
            topo = -topo;
            break;
        case Operacao::nao:
            topo = logico(!verdade(topo));
            break;
// Each binary operator expands to three cases. The plain form pops its left operand from below the
// top. The _v and _k forms take the top as the left operand and read the right one from the
// instruction, so they neither push nor pop.
#define KORVEL_CASO(nome)                                                                                    \
    case Operacao::nome:                                                                                     \
        topo = calcula_##nome(*--sp, topo);                                                                  \
        break;                                                                                               \
    case Operacao::nome##_v:                                                                                 \
        topo = calcula_##nome(topo, *i->endereco);                                                           \
        break;                                                                                               \
    case Operacao::nome##_k:                                                                                 \
        topo = calcula_##nome(topo, i->constante);                                                           \
        break;
            KORVEL_OPERACOES_BINARIAS(KORVEL_CASO)
#undef KORVEL_CASO
        case Operacao::e_nao_variavel:
            // The fused form of NOT of a variable on the right of AND or OR; the stack is not
            // touched.
            topo = logico(verdade(topo) && !verdade(*i->endereco));
            break;
        case Operacao::ou_nao_variavel:
            topo = logico(verdade(topo) || !verdade(*i->endereco));
            break;
        }
    }
    // The flag only decides how the value prints and how a near-1 value counts as energized.
    return ResultadoAvaliacao{topo, e_logico};
}

} // namespace korvel::simulation
