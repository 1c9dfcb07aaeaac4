#pragma once
// `avaliador`: the simulation's expression evaluator. Each distinct text is compiled once and kept
// for the life of the evaluator; evaluating reads the named variables at that moment and allocates
// nothing. One evaluator serves one scan on one thread.

#include "ide/simulation/avaliador_codigo.h"
#include "ide/simulation/avaliador_resultado.h"
#include "ide/simulation/avaliador_variaveis.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace korvel::simulation {

class Avaliador {
public:
    Avaliador() = default;
    // The compiled code holds the variables' addresses: the evaluator stays where it was made.
    Avaliador(const Avaliador&) = delete;
    Avaliador& operator=(const Avaliador&) = delete;

    // The named variables (R, Q, I, T, C, CR, CA, AT 1..100, M 1..250, L, CL 1..10), all 0 at start.
    VariaveisAvaliador& variaveis() { return variaveis_; }
    const VariaveisAvaliador& variaveis() const { return variaveis_; }
    double& variavel(Familia f, int n) { return variaveis_(f, n); }
    double variavel(Familia f, int n) const { return variaveis_(f, n); }

    // The index of the compiled text; a text seen before gives the index of its first compile.
    // Throws ErroExpressao for a text it cannot parse or a name it does not know (nothing is kept).
    int compila(std::string_view texto);
    // The same without throwing: nullopt and the message in `erro`.
    std::optional<int> tenta_compilar(std::string_view texto, std::string* erro = nullptr);

    // The scan keeps each row text's index from the compile on; evaluating by index skips even
    // the lookup of the text.
    ResultadoAvaliacao avalia(int indice);
    // Compiles when new, then evaluates. Throws ErroExpressao.
    ResultadoAvaliacao avalia(std::string_view texto) { return avalia(compila(texto)); }
    std::string texto_resultado(int indice) { return avalia(indice).texto(); }

    int num_expressoes() const { return static_cast<int>(expressoes_.size()); }
    bool contem(int indice) const { return indice >= 0 && indice < num_expressoes(); }

    // Parses and evaluates without the cache: what every tick would cost without compiling once.
    ResultadoAvaliacao avalia_sem_cache(std::string_view texto);

private:
    struct Entrada {
        std::uint32_t inicio;
        std::uint32_t tamanho;
        bool logico;
    };
    struct HashTexto {
        using is_transparent = void;
        std::size_t operator()(std::string_view t) const { return std::hash<std::string_view>{}(t); }
    };

    ResultadoAvaliacao executa(const Instrucao* inicio, const Instrucao* fim, bool logico);
    void reserva_pilha(int profundidade);

    VariaveisAvaliador variaveis_;
    std::vector<Instrucao> codigo_; // every compiled text, one after the other
    std::vector<Entrada> expressoes_;
    std::unordered_map<std::string, int, HashTexto, std::equal_to<>> indices_;
    std::vector<double> pilha_;
    ExpressaoCompilada rascunho_; // reused by each compile
};

} // namespace korvel::simulation
