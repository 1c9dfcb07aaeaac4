#pragma once
// Reduced ordered binary decision diagrams over numbered variables, the lowest number tested first.
// Two conditions built in one diagram are the same function exactly when they are the same node, so
// they compare in constant time once built. Building has a budget: every step that neither a constant
// nor an earlier result answers counts, and past the budget every result is void.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvel::compiler {

class DiagramaDecisao {
public:
    static constexpr int falso = 0, verdadeiro = 1;

    explicit DiagramaDecisao(std::size_t orcamento) : orcamento_(orcamento) { limpa(); }

    // Empties the diagram and gives back the whole budget.
    void limpa();
    // The variable, or its negation.
    int variavel(int v, bool negada);
    int e(int a, int b) { return aplica(Op::e, a, b); }
    int ou(int a, int b) { return aplica(Op::ou, a, b); }
    // All of `partes` joined (their order is lost). They are joined from the one whose first variable
    // comes last: a part wholly before the rest then takes one pass over its own nodes, so that a long
    // series or parallel costs what its parts do.
    int e(std::vector<int>& partes) { return junta(Op::e, partes); }
    int ou(std::vector<int>& partes) { return junta(Op::ou, partes); }

    // The variable tested at the node's root; past every variable for a constant.
    int topo(int no) const { return nos_[static_cast<std::size_t>(no)].variavel; }
    // Whether a step was refused for the budget: every node given since then means nothing.
    bool esgotado() const { return esgotado_; }
    std::size_t passos() const { return passos_; }

private:
    enum class Op : unsigned char { e, ou };
    struct No {
        int variavel, baixo, alto;
    };
    struct Memo {
        int a = -1, b = -1, r = 0;
        Op op = Op::e;
    };
    int aplica(Op op, int a, int b);
    int junta(Op op, std::vector<int>& partes);
    int no(int v, int baixo, int alto);
    void cresce_tabela();

    std::size_t orcamento_;
    std::size_t passos_ = 0;
    bool esgotado_ = false;
    std::vector<No> nos_;
    // Open addressing over node numbers, -1 for a free slot; at most half full.
    std::vector<int> tabela_;
    // Results of earlier steps, one per slot, overwritten on a clash.
    std::vector<Memo> memo_;
};

} // namespace korvel::compiler
