#pragma once
// A rung's condition as a tree over its cells: each leaf one contact cell (by an index the caller
// gives it), each inner node a series (AND) or parallel (OR) step. Two readings of one rung built
// over the same cells give the same condition, whatever the cells' operands, when their trees differ
// only in the order and grouping of the parts of a series or of a parallel; `mesma` says so.

#include "ide/compiler/diagrama_decisao.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvel::compiler {

// A term or a condition in the evaluator's text form and in C.
struct DuasFormas {
    std::string texto;
    std::string c;
};

class ArvoreCondicao {
public:
    // A branch that always conducts: a wire.
    static constexpr int sempre = -1;

    void limpa() { nos_.clear(); }
    int folha(int celula);
    // A wire in series drops out; anything beside a wire is bypassed.
    int serie(int a, int b);
    int paralelo(int a, int b);

    // Written as it was built: "(" a " AND " b ")" per series step, "(" a " OR " b ")" per parallel
    // step (" & " and " | " in C), each leaf as its cell's term; "1" for a branch that always conducts.
    DuasFormas escreve(int no, const std::vector<DuasFormas>& termos) const;
    // Whether the trees under `a` and `b` (nodes of this one) are the same condition read the same way:
    // with a series inside a series and a parallel inside a parallel taken as one step, they have
    // the same steps over the same cells, each cell standing in each tree once.
    bool mesma(int a, int b);
    // The condition under `no` in 64 cases at once: bit i of `celulas[c]` says whether cell c conducts
    // in case i, and bit i of the result whether the condition holds. Every node built before `no` is
    // evaluated as well, into the scratch `valores`.
    std::uint64_t avalia(int no, const std::vector<std::uint64_t>& celulas,
                         std::vector<std::uint64_t>& valores) const;
    // The condition under `no` built in `diagrama`, cell c standing for `celulas[c]` there.
    int diagrama(int no, const std::vector<int>& celulas, DiagramaDecisao& diagrama) const;

private:
    enum class Tipo : unsigned char { celula, e, ou };
    struct No {
        Tipo tipo;
        int a, b; // the cell for a leaf
    };
    // A step as the leaves it spans, by their place in the first tree's order.
    struct Passo {
        int primeira, ultima;
        Tipo tipo;
        auto operator<=>(const Passo&) const = default;
    };
    int junta(Tipo t, int a, int b);
    void escreve(int no, const std::vector<DuasFormas>& termos, DuasFormas& saida) const;
    // Its steps into `passos`; false when a cell stands in it twice, when `fixa` is false and it
    // holds a cell the first tree lacks, or when a step spans cells that are not adjacent there.
    bool passos(int raiz, bool fixa, std::vector<Passo>& passos);

    std::vector<No> nos_;
    // Scratch for `mesma`, kept between calls.
    std::vector<int> ordem_, pilha_, lugar_, marca_lugar_, menor_, maior_, folhas_;
    std::vector<Tipo> tipo_pai_;
    std::vector<Passo> passos_a_, passos_b_;
    int geracao_ = 0, celulas_a_ = 0;
};

// The leaf index of each condition cell, ArvoreCondicao::sempre for one that always conducts.
class FolhasCelulas {
public:
    FolhasCelulas();
    int operator()(int coluna, int linha) const { return v_[indice(coluna, linha)]; }
    int& operator()(int coluna, int linha) { return v_[indice(coluna, linha)]; }

private:
    static std::size_t indice(int coluna, int linha) {
        return static_cast<std::size_t>(linha) * 6 + static_cast<std::size_t>(coluna - 1);
    }
    std::vector<int> v_;
};

// The mark a cell's term is replaced by so that a reduction working on texts can be read back as a
// tree over cells.
std::string marca_celula(int celula);

// A reduction's result over cell marks, read into `arvore`: "v" (nothing left) reads as a branch
// that always conducts. nullopt when it is no well-formed condition (terms run together, a group
// mixing AND and OR).
std::optional<int> le_condicao(std::string_view marcado, ArvoreCondicao& arvore);

// The same result with each cell mark replaced by its term, in both forms.
DuasFormas substitui_marcas(std::string_view marcado, const std::vector<DuasFormas>& termos);

} // namespace korvel::compiler
