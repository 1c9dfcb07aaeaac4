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
    return v != 0.0;
}
inline double logico(bool b) {
    return b ? 1.0 : 0.0;
}

// The L words are 32-bit patterns kept in doubles; a value that is no integer pattern has no bits.
inline double bit_da_palavra(double v, int bit) {
    if (!(v > -9.2e18 && v < 9.2e18)) return 0.0;
    const auto padrao = static_cast<std::uint64_t>(static_cast<std::int64_t>(v));
    return static_cast<double>((padrao >> bit) & 1u);
}

} // namespace

void Avaliador::reserva_pilha(int profundidade) {
    if (pilha_.size() < static_cast<std::size_t>(profundidade))
        pilha_.resize(static_cast<std::size_t>(profundidade));
}

int Avaliador::compila(std::string_view texto) {
    if (auto it = indices_.find(texto); it != indices_.end()) return it->second;
    compila_expressao(texto, variaveis_, rascunho_);
    reserva_pilha(rascunho_.profundidade);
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

Resultado Avaliador::avalia(int indice) {
    const Entrada& e = expressoes_.at(static_cast<std::size_t>(indice));
    const Instrucao* ini = codigo_.data() + e.inicio;
    return executa(ini, ini + e.tamanho, e.logico);
}

Resultado Avaliador::avalia_sem_cache(std::string_view texto) {
    compila_expressao(texto, variaveis_, rascunho_);
    reserva_pilha(rascunho_.profundidade);
    const Instrucao* ini = rascunho_.codigo.data();
    return executa(ini, ini + rascunho_.codigo.size(), rascunho_.logico);
}

Resultado Avaliador::executa(const Instrucao* inicio, const Instrucao* fim, bool e_logico) {
    // The compiler sized the stack for this code; sp points past the top.
    double* sp = pilha_.data();
    for (const Instrucao* i = inicio; i != fim; ++i) {
        switch (i->op) {
        case Operacao::constante:
            *sp++ = i->constante;
            continue;
        case Operacao::variavel:
            *sp++ = *i->endereco;
            continue;
        case Operacao::bit_l:
            *sp++ = bit_da_palavra(*i->endereco, i->bit);
            continue;
        case Operacao::negativo:
            sp[-1] = -sp[-1];
            continue;
        case Operacao::nao:
            sp[-1] = logico(!verdade(sp[-1]));
            continue;
        default:
            break;
        }
        const double b = *--sp;
        double& a = sp[-1];
        switch (i->op) {
        case Operacao::potencia:
            a = std::pow(a, b);
            break;
        case Operacao::multiplica:
            a = a * b;
            break;
        case Operacao::divide:
            a = std::fabs(b) < 1e-30 ? nan : a / b;
            break;
        case Operacao::div_inteira: {
            const double d = std::trunc(b);
            a = d == 0.0 ? nan : std::trunc(std::trunc(a) / d);
            break;
        }
        case Operacao::modulo: {
            const double d = std::trunc(b);
            a = d == 0.0 ? nan : std::fmod(std::trunc(a), d);
            break;
        }
        case Operacao::soma:
            a = a + b;
            break;
        case Operacao::subtrai:
            a = a - b;
            break;
        case Operacao::igual:
            a = logico(a == b);
            break;
        case Operacao::diferente:
            a = logico(a != b);
            break;
        case Operacao::menor:
            a = logico(a < b);
            break;
        case Operacao::menor_igual:
            a = logico(a <= b);
            break;
        case Operacao::maior:
            a = logico(a > b);
            break;
        case Operacao::maior_igual:
            a = logico(a >= b);
            break;
        case Operacao::e:
            a = logico(verdade(a) && verdade(b));
            break;
        case Operacao::ou:
            a = logico(verdade(a) || verdade(b));
            break;
        case Operacao::ou_exclusivo:
            a = logico(verdade(a) != verdade(b));
            break;
        default:
            break;
        }
    }
    return Resultado{pilha_[0], e_logico};
}

} // namespace korvel::simulation
