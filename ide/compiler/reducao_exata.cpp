#include "ide/compiler/reducao_exata.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <numeric>

namespace korvel::compiler {

using editor::num_colunas;
using editor::TTipoElemento;

namespace {

constexpr int colunas_condicao = num_colunas - 1;

std::size_t z(int i) {
    return static_cast<std::size_t>(i);
}

} // namespace

int DobraCircuito::raiz(int x) {
    while (pai_[z(x)] != x)
        x = pai_[z(x)] = pai_[z(pai_[z(x)])];
    return x;
}

// Series and parallel steps until one branch is left. Branches with the same ends are joined in
// parallel as soon as they meet, the earlier one on the left; of the points with exactly one branch in
// and one out (neither the rail nor the output), the lowest-numbered one is joined in series first.
// Each point keeps its branch counts and the sums of their indexes, so that a point with one branch in
// and one out names them without a search.
bool DobraCircuito::em_serie(int x) const {
    return x != trilho_ && x != saida_ && entram_[z(x)] == 1 && saem_[z(x)] == 1;
}

void DobraCircuito::talvez_serie(int x) {
    if (!em_serie(x)) return;
    candidatos_.push_back(x);
    std::push_heap(candidatos_.begin(), candidatos_.end(), std::greater<>{});
}

void DobraCircuito::acrescenta(int a, int b, int no, ArvoreCondicao& arvore) {
    for (int j = primeiro_sai_[z(a)]; j >= 0; j = ramos_[z(j)].proximo) {
        Ramo& junto = ramos_[z(j)];
        if (junto.b != b) continue;
        junto.no = arvore.paralelo(junto.no, no);
        // After a series step both ends have lost a branch.
        talvez_serie(a);
        talvez_serie(b);
        return;
    }
    const int i = static_cast<int>(ramos_.size());
    ramos_.push_back({a, b, no, primeiro_sai_[z(a)], -1});
    if (primeiro_sai_[z(a)] >= 0) ramos_[z(primeiro_sai_[z(a)])].anterior = i;
    primeiro_sai_[z(a)] = i;
    ++saem_[z(a)], soma_saem_[z(a)] += i;
    ++entram_[z(b)], soma_entram_[z(b)] += i;
    talvez_serie(a);
    talvez_serie(b);
}

void DobraCircuito::retira(int i) {
    const Ramo& r = ramos_[z(i)];
    if (r.anterior >= 0)
        ramos_[z(r.anterior)].proximo = r.proximo;
    else
        primeiro_sai_[z(r.a)] = r.proximo;
    if (r.proximo >= 0) ramos_[z(r.proximo)].anterior = r.anterior;
    --saem_[z(r.a)], soma_saem_[z(r.a)] -= i;
    --entram_[z(r.b)], soma_entram_[z(r.b)] -= i;
}

std::optional<int> DobraCircuito::dobra(const editor::LadderProgram& p, int k, int n,
                                        const FolhasCelulas& folhas, ArvoreCondicao& arvore) {
    if (n < 1) return std::nullopt;
    // Point 0 is the left rail (boundary 0 of every row); boundary b >= 1 of row i is point 1 + i*6 + b-1.
    const auto no = [](int b, int i) { return b == 0 ? 0 : 1 + i * colunas_condicao + (b - 1); };
    const auto pontos = z(1 + n * colunas_condicao);
    pai_.resize(pontos);
    std::iota(pai_.begin(), pai_.end(), 0);
    for (int i = 0; i + 1 < n; ++i)
        for (int c = 1; c <= colunas_condicao; ++c)
            if (p.celula(c, k + i).ligacao_vertical) pai_[z(raiz(no(c, i)))] = raiz(no(c, i + 1));
    ponto_.resize(pontos);
    for (std::size_t x = 0; x < pontos; ++x)
        ponto_[x] = raiz(static_cast<int>(x));
    trilho_ = ponto_[0];
    saida_ = ponto_[z(no(colunas_condicao, 0))];

    // A branch the rail cannot feed, or one that leads nowhere near the output, carries nothing to it.
    // Every branch goes from one column boundary to the next, so a sweep over the columns settles both.
    const auto conduz = [&](int c, int i) { return p.celula(c, k + i).tipo != TTipoElemento::vazio; };
    alimentado_.assign(pontos, false);
    leva_a_saida_.assign(pontos, false);
    alimentado_[z(trilho_)] = true;
    leva_a_saida_[z(saida_)] = true;
    for (int c = 1; c <= colunas_condicao; ++c)
        for (int i = 0; i < n; ++i)
            if (conduz(c, i) && alimentado_[z(ponto_[z(no(c - 1, i))])])
                alimentado_[z(ponto_[z(no(c, i))])] = true;
    for (int c = colunas_condicao; c >= 1; --c)
        for (int i = 0; i < n; ++i)
            if (conduz(c, i) && leva_a_saida_[z(ponto_[z(no(c, i))])])
                leva_a_saida_[z(ponto_[z(no(c - 1, i))])] = true;

    passagens_.clear();
    for (int c = 1; c <= colunas_condicao; ++c)
        for (int i = 0; i < n; ++i) {
            if (!conduz(c, i)) continue;
            const int a = ponto_[z(no(c - 1, i))], b = ponto_[z(no(c, i))];
            if (alimentado_[z(a)] && leva_a_saida_[z(b)]) passagens_.push_back({a, b, folhas(c, k + i)});
        }

    ramos_.clear();
    candidatos_.clear();
    entram_.assign(pontos, 0);
    saem_.assign(pontos, 0);
    primeiro_sai_.assign(pontos, -1);
    soma_entram_.assign(pontos, 0);
    soma_saem_.assign(pontos, 0);
    for (int i = 0; i < n; ++i)
        for (int c = 1; c <= colunas_condicao; ++c) {
            if (!conduz(c, i)) continue;
            const int a = ponto_[z(no(c - 1, i))], b = ponto_[z(no(c, i))];
            if (!alimentado_[z(a)] || !leva_a_saida_[z(b)]) continue;
            const int f = folhas(c, k + i);
            acrescenta(a, b, f == ArvoreCondicao::sempre ? f : arvore.folha(f), arvore);
        }

    while (!candidatos_.empty()) {
        std::pop_heap(candidatos_.begin(), candidatos_.end(), std::greater<>{});
        const int x = candidatos_.back();
        candidatos_.pop_back();
        if (!em_serie(x)) continue;
        const auto i = static_cast<int>(soma_entram_[z(x)]), o = static_cast<int>(soma_saem_[z(x)]);
        const int a = ramos_[z(i)].a, b = ramos_[z(o)].b;
        const int junto = arvore.serie(ramos_[z(i)].no, ramos_[z(o)].no);
        retira(i);
        retira(o);
        acrescenta(a, b, junto, arvore);
    }
    // What is left is one branch from the rail to the output, or a bridge, which has no such form.
    const int unico = primeiro_sai_[z(trilho_)];
    if (unico < 0 || ramos_[z(unico)].proximo >= 0 || ramos_[z(unico)].b != saida_ || saem_[z(trilho_)] != 1)
        return std::nullopt;
    for (std::size_t x = 0; x < pontos; ++x)
        if (static_cast<int>(x) != trilho_ && saem_[x] != 0) return std::nullopt;
    return ramos_[z(unico)].no;
}

int DobraCircuito::conduz(const std::vector<int>& celulas, const ArvoreCondicao& arvore, DiagramaDecisao& d) {
    // Every branch leads from a column boundary to a later one, and links join points of one boundary
    // only: taken by the boundary they leave, each branch finds its start settled.
    const auto coluna = [](int x) { return x == 0 ? 0 : (x - 1) % colunas_condicao + 1; };
    restantes_.clear();
    for (std::size_t x = 0; x < ponto_.size(); ++x)
        for (int j = primeiro_sai_[x]; j >= 0; j = ramos_[z(j)].proximo)
            restantes_.push_back(j);
    std::sort(restantes_.begin(), restantes_.end(),
              [&](int i, int j) { return coluna(ramos_[z(i)].a) < coluna(ramos_[z(j)].a); });
    energia_diagrama_.assign(ponto_.size(), DiagramaDecisao::falso);
    energia_diagrama_[z(trilho_)] = DiagramaDecisao::verdadeiro;
    chegam_.resize(ponto_.size());
    for (auto& c : chegam_)
        c.clear();
    // What reaches a point is joined at once, when the point is first left.
    const auto energia = [&](int x) {
        auto& partes = chegam_[z(x)];
        if (!partes.empty()) {
            energia_diagrama_[z(x)] = d.ou(partes);
            partes.clear();
        }
        return energia_diagrama_[z(x)];
    };
    for (int j : restantes_) {
        const Ramo& r = ramos_[z(j)];
        chegam_[z(r.b)].push_back(d.e(arvore.diagrama(r.no, celulas, d), energia(r.a)));
    }
    return energia(saida_);
}

std::uint64_t DobraCircuito::conduz(const std::vector<std::uint64_t>& celulas) {
    // Links join points of one column boundary, and every cell leads from one boundary to the next: a
    // single sweep from left to right settles every point.
    energia_.assign(ponto_.size(), 0);
    energia_[z(trilho_)] = ~std::uint64_t{0};
    for (const Passagem& c : passagens_) {
        const std::uint64_t passa =
            c.folha == ArvoreCondicao::sempre ? ~std::uint64_t{0} : celulas[z(c.folha)];
        energia_[z(c.b)] |= energia_[z(c.a)] & passa;
    }
    return energia_[z(saida_)];
}

} // namespace korvel::compiler
