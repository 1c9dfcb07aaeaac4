#pragma once
// Two readings of one rung compared over its operands rather than its cells: cells that read the same
// operand (a seal-in's coil contact twice, a contact beside its own negation) can make differently
// built conditions the same one. Decided exactly whatever the number of operands: one case drawn at
// random where the two differ proves them different, and decision diagrams of both, the operands in the
// order they first appear in the rung (row by row, column by column), prove them equal. Six columns keep
// those diagrams small unless many cells share a few operands; a budget of steps bounds their cost.

#include "ide/compiler/condicao_celulas.h"
#include "ide/compiler/diagrama_decisao.h"
#include "ide/compiler/reducao_exata.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace korvel::compiler {

class ComparaOperandos {
public:
    // Steps of the decision diagrams per rung compared. A rung of distinct operands needs a few thousand
    // even 350 rows tall; the whole budget takes about 10 ms in a release build.
    static constexpr std::size_t orcamento = 100'000;

    ComparaOperandos() : diagrama_(orcamento) {}

    // Whether the condition `no` of `arvore`, read over the cells of the `linhas` rows of the rung at row
    // `k`, holds exactly when power reaches the output of that rung's circuit, last given to `circuito`.
    // nullopt when the two agree on every case drawn and the diagrams would pass the budget. Every node
    // built in `arvore` before `no` is evaluated too: `no` is best the first tree built there.
    std::optional<bool> mesma(int k, int linhas, const FolhasCelulas& folhas,
                              const std::vector<DuasFormas>& termos, const ArvoreCondicao& arvore, int no,
                              DobraCircuito& circuito);

private:
    static constexpr int varreduras = 32;
    struct Folha {
        int folha, variavel;
        bool negada;
    };
    std::vector<Folha> folhas_;
    std::vector<std::uint64_t> valores_variaveis_, amostras_, avaliados_;
    DiagramaDecisao diagrama_;
    std::unordered_map<std::string_view, int> variaveis_;
    std::vector<int> celulas_;
};

} // namespace korvel::compiler
