#pragma once
// The compiled form of an expression: postfix code for a small stack machine. Operands hold the
// variable's address, so evaluating reads the scan's current values and allocates nothing.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvel::simulation {

enum class Operacao : std::uint8_t {
    constante,
    variavel,
    bit_l, // (Lw AND p), p a power of two: bit `bit` of the 32-bit word, 0 or 1
    negativo,
    potencia,
    multiplica,
    divide,
    div_inteira,
    modulo,
    soma,
    subtrai,
    igual,
    diferente,
    menor,
    menor_igual,
    maior,
    maior_igual,
    nao,
    e,
    ou,
    ou_exclusivo,
};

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
