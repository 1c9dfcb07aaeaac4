#pragma once
// A rung read as the circuit it draws, power flowing from the left rail towards the output: each cell
// of columns 1..6 a contact or a wire passing power from its left column boundary to its right one,
// never back; each vertical link joining a boundary of two adjacent rows, both ways. Folded by series
// (AND) and parallel (OR) steps, dropping what the rail cannot feed or what leads nowhere, it gives
// exactly the condition the circuit conducts on. The row-by-row reduction is checked against it, and
// rungs that reduction folds wrongly are folded here.

#include "ide/compiler/condicao_celulas.h"
#include "ide/compiler/diagrama_decisao.h"
#include "ide/editor/programa.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace korvel::compiler {

// One object folds rung after rung, keeping its scratch tables between them.
class DobraCircuito {
public:
    // The condition of the `linhas` rows of the rung starting at row `k`, built into `arvore` with the
    // leaves `folhas` gives its cells. nullopt when the circuit read left to right is no series-parallel
    // one (a bridge) and so has no such condition.
    std::optional<int> dobra(const editor::LadderProgram& programa, int k, int linhas,
                             const FolhasCelulas& folhas, ArvoreCondicao& arvore);
    // Whether power reaches the output of the rung last given to `dobra`, bridge or not, built in
    // `diagrama`: the cell whose leaf is f conducts on `celulas[f]`. Series and parallel steps keep which
    // cells join the rail to the output, so power is swept over the branches the fold left in `arvore` (one
    // for a series-parallel circuit, the bridges and what leads to them otherwise) rather than over single
    // cells, where each of many parallel rows would carry its own copy of all that feeds it.
    int conduz(const std::vector<int>& celulas, const ArvoreCondicao& arvore, DiagramaDecisao& diagrama);
    // The same in 64 cases at once: bit i of `celulas[f]` says whether the cell whose leaf is f conducts
    // in case i.
    std::uint64_t conduz(const std::vector<std::uint64_t>& celulas);

private:
    struct Ramo {
        int a, b;              // power passes from point a to point b only
        int no;                // its condition in the tree
        int proximo, anterior; // among the branches leaving a
    };
    int raiz(int x);
    bool em_serie(int x) const;
    void talvez_serie(int x);
    void acrescenta(int a, int b, int no, ArvoreCondicao& arvore);
    void retira(int i);

    std::vector<int> pai_, ponto_;
    std::vector<bool> alimentado_, leva_a_saida_;
    std::vector<Ramo> ramos_;
    std::vector<int> entram_, saem_, primeiro_sai_;
    std::vector<long long> soma_entram_, soma_saem_;
    std::vector<int> candidatos_;
    // The cells on some road from the rail to the output, column by column, each with its leaf
    // (ArvoreCondicao::sempre for a wire).
    struct Passagem {
        int a, b, folha;
    };
    std::vector<Passagem> passagens_;
    std::vector<std::uint64_t> energia_;
    std::vector<int> energia_diagrama_, restantes_;
    // What reaches each point through each of its branches, joined once the point is left.
    std::vector<std::vector<int>> chegam_;
    int trilho_ = 0, saida_ = 0;
};

} // namespace korvel::compiler
