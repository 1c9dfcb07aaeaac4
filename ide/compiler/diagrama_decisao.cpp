#include "ide/compiler/diagrama_decisao.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace korvel::compiler {

namespace {

constexpr std::size_t tabela_inicial = 1024, memo_inicial = 1024;

std::size_t espalha(int v, int baixo, int alto) {
    std::uint64_t h = static_cast<std::uint32_t>(v);
    h = h * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint32_t>(baixo);
    h = h * 0xC2B2AE3D27D4EB4Full ^ static_cast<std::uint32_t>(alto);
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    return static_cast<std::size_t>(h ^ (h >> 32));
}

} // namespace

void DiagramaDecisao::limpa() {
    nos_.clear();
    nos_.push_back({INT_MAX, falso, falso});
    nos_.push_back({INT_MAX, verdadeiro, verdadeiro});
    // assign() to a small size keeps the capacity without touching it all: a large rung does not make
    // every later one pay for its tables.
    tabela_.assign(tabela_inicial, -1);
    memo_.assign(memo_inicial, Memo{});
    passos_ = 0;
    esgotado_ = false;
}

void DiagramaDecisao::cresce_tabela() {
    tabela_.assign(tabela_.size() * 2, -1);
    const std::size_t mascara = tabela_.size() - 1;
    for (std::size_t i = 2; i < nos_.size(); ++i) {
        const No& n = nos_[i];
        std::size_t s = espalha(n.variavel, n.baixo, n.alto) & mascara;
        while (tabela_[s] >= 0)
            s = (s + 1) & mascara;
        tabela_[s] = static_cast<int>(i);
    }
    // The memo grows with the diagram, so that the steps of one build mostly meet their earlier results.
    if (memo_.size() < tabela_.size()) memo_.assign(tabela_.size(), Memo{});
}

int DiagramaDecisao::no(int v, int baixo, int alto) {
    if (baixo == alto) return baixo;
    const std::size_t mascara = tabela_.size() - 1;
    std::size_t s = espalha(v, baixo, alto) & mascara;
    for (; tabela_[s] >= 0; s = (s + 1) & mascara) {
        const No& n = nos_[static_cast<std::size_t>(tabela_[s])];
        if (n.variavel == v && n.baixo == baixo && n.alto == alto) return tabela_[s];
    }
    const int novo = static_cast<int>(nos_.size());
    nos_.push_back({v, baixo, alto});
    tabela_[s] = novo;
    if (2 * nos_.size() > tabela_.size()) cresce_tabela();
    return novo;
}

int DiagramaDecisao::variavel(int v, bool negada) {
    return negada ? no(v, verdadeiro, falso) : no(v, falso, verdadeiro);
}

int DiagramaDecisao::aplica(Op op, int a, int b) {
    if (esgotado_) return falso;
    // The constant that decides the step alone, and the one that leaves the other side.
    const int decide = op == Op::e ? falso : verdadeiro, neutro = op == Op::e ? verdadeiro : falso;
    if (a == decide || b == decide) return decide;
    if (a == neutro || a == b) return b;
    if (b == neutro) return a;
    if (a > b) std::swap(a, b);
    Memo& m = memo_[espalha(static_cast<int>(op), a, b) & (memo_.size() - 1)];
    if (m.a == a && m.b == b && m.op == op) return m.r;
    if (++passos_ > orcamento_) {
        esgotado_ = true;
        return falso;
    }
    const No na = nos_[static_cast<std::size_t>(a)], nb = nos_[static_cast<std::size_t>(b)];
    const int v = na.variavel < nb.variavel ? na.variavel : nb.variavel;
    const int baixo = aplica(op, na.variavel == v ? na.baixo : a, nb.variavel == v ? nb.baixo : b);
    const int alto = aplica(op, na.variavel == v ? na.alto : a, nb.variavel == v ? nb.alto : b);
    if (esgotado_) return falso;
    const int r = no(v, baixo, alto);
    // The memo may have grown meanwhile: its slot is found again.
    memo_[espalha(static_cast<int>(op), a, b) & (memo_.size() - 1)] = {a, b, r, op};
    return r;
}

int DiagramaDecisao::junta(Op op, std::vector<int>& partes) {
    if (partes.empty()) return op == Op::e ? verdadeiro : falso;
    std::sort(partes.begin(), partes.end(), [this](int a, int b) { return topo(a) > topo(b); });
    int junto = partes.front();
    for (std::size_t i = 1; i < partes.size(); ++i)
        junto = aplica(op, partes[i], junto);
    return junto;
}

} // namespace korvel::compiler
