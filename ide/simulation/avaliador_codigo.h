#pragma once
// The compiled form of an expression: postfix code for a small stack machine. Operands hold the
// variable's address, so evaluating reads the scan's current values and allocates nothing.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvel::simulation {

// Binary operators. Each has three forms: both operands on the stack, the right one a variable
// (_v) or a constant (_k); most row terms are "a AND I5" or "M1 > 100", and the fused forms halve
// the work per term.
#define KORVEL_OPERACOES_BINARIAS(X)                                                                         \
    X(potencia)                                                                                              \
    X(multiplica)                                                                                            \
    X(divide)                                                                                                \
    X(div_inteira)                                                                                           \
    X(modulo)                                                                                                \
    X(soma)                                                                                                  \
    X(subtrai)                                                                                               \
    X(igual)                                                                                                 \
    X(diferente)                                                                                             \
    X(menor)                                                                                                 \
    X(menor_igual)                                                                                           \
    X(maior)                                                                                                 \
    X(maior_igual)                                                                                           \
    X(e)                                                                                                     \
    X(ou)                                                                                                    \
    X(ou_exclusivo)

enum class Operacao : std::uint8_t {
    constante,
    variavel,
    nao_variavel, // NOT of a variable, the closed contact
    bit_l,        // (Lw AND p), p a power of two: bit `bit` of the 32-bit word, 0 or 1
    negativo,
    nao,
#define KORVEL_OPERACAO(nome) nome, nome##_v, nome##_k,
    KORVEL_OPERACOES_BINARIAS(KORVEL_OPERACAO)
#undef KORVEL_OPERACAO
        e_nao_variavel, // a AND NOT variable
    ou_nao_variavel,
};

// The form of a binary operator whose right operand is a variable or a constant.
constexpr Operacao com_variavel(Operacao op) {
    return static_cast<Operacao>(static_cast<int>(op) + 1);
}
constexpr Operacao com_constante(Operacao op) {
    return static_cast<Operacao>(static_cast<int>(op) + 2);
}

struct Instrucao {
    Operacao op = Operacao::constante;
    std::uint8_t bit = 0;
    union {
        double constante = 0.0;
        const double* endereco;
    };
};

struct ExpressaoCompilada {
    std::vector<Instrucao> codigo;
    bool logico = false;  // the result is a truth value: it prints "True" / "False"
    int profundidade = 0; // stack slots the code needs
};

// Every parse failure; the message begins "Error in math expression: ".
class ErroExpressao : public std::runtime_error {
public:
    explicit ErroExpressao(const std::string& detalhe);
};

inline constexpr const char* prefixo_erro_expressao = "Error in math expression: ";

} // namespace korvel::simulation
