#pragma once
// Two readings of one rung compared over its operands rather than its cells: cells that read the same
// operand (a seal-in's coil contact twice, a contact beside its own negation) can make differently
// built conditions the same one. Decided exactly, over every value of the operands, and only for rungs
// with few of them, so that the cost stays bounded.

#include "ide/compiler/condicao_celulas.h"
#include "ide/compiler/reducao_exata.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace korvel::compiler {

class ComparaOperandos {
public:
    // Up to 2^10 sweeps over the rung's cells, 64 cases each: a few milliseconds for the widest rung.
    static constexpr int max_variaveis = 16;

    // Whether the condition `no` of `arvore`, read over the cells of the `linhas` rows of the rung at row
    // `k`, holds exactly when power reaches the output of that rung's circuit, last given to `circuito`.
    // nullopt when the rung reads more than max_variaveis variables and so is not decided here. Every node
    // built in `arvore` before `no` is evaluated too: `no` is best the first tree built there.
    std::optional<bool> mesma(int k, int linhas, const FolhasCelulas& folhas,
                              const std::vector<DuasFormas>& termos, const ArvoreCondicao& arvore, int no,
                              DobraCircuito& circuito);

private:
    struct Folha {
        int folha, variavel;
        bool negada;
    };
    std::vector<std::string_view> nomes_;
    std::vector<Folha> folhas_;
    std::vector<std::uint64_t> variaveis_, celulas_, valores_;
};

} // namespace korvel::compiler
