#include "ide/compiler/reducao_exata.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <utility>
#include <vector>

namespace korvel::compiler {

using editor::num_colunas;
using editor::TTipoElemento;

namespace {

constexpr int colunas_condicao = num_colunas - 1;

// A branch's condition; a wire conducts always.
struct Formula {
    bool sempre = false;
    std::string texto, c;
};

Formula serie(const Formula& a, const Formula& b) {
    if (a.sempre) return b;
    if (b.sempre) return a;
    return {false, "(" + a.texto + " AND " + b.texto + ")", "(" + a.c + " & " + b.c + ")"};
}

Formula paralelo(const Formula& a, const Formula& b) {
    if (a.sempre || b.sempre) return {true, {}, {}};
    return {false, "(" + a.texto + " OR " + b.texto + ")", "(" + a.c + " | " + b.c + ")"};
}

// A contact or wire passes power from its left point `a` to its right point `b`, never back.
struct Ramo {
    int a, b;
    Formula f;
};

// Points power reaches from `inicio`: along the branches, or against them when `contra`.
std::vector<bool> alcance(const std::vector<Ramo>& ramos, std::size_t nos, int inicio, bool contra) {
    std::vector<std::vector<int>> vizinhos(nos);
    for (const Ramo& r : ramos)
        vizinhos[static_cast<std::size_t>(contra ? r.b : r.a)].push_back(contra ? r.a : r.b);
    std::vector<bool> visto(nos, false);
    std::vector<int> pilha{inicio};
    visto[static_cast<std::size_t>(inicio)] = true;
    while (!pilha.empty()) {
        const int x = pilha.back();
        pilha.pop_back();
        for (int y : vizinhos[static_cast<std::size_t>(x)])
            if (!visto[static_cast<std::size_t>(y)]) {
                visto[static_cast<std::size_t>(y)] = true;
                pilha.push_back(y);
            }
    }
    return visto;
}

// A branch the rail cannot feed, or one that leads nowhere near the output, carries nothing to it.
void poda(std::vector<Ramo>& ramos, std::size_t nos, int trilho, int saida) {
    const auto alimentado = alcance(ramos, nos, trilho, false);
    const auto leva_a_saida = alcance(ramos, nos, saida, true);
    std::erase_if(ramos, [&](const Ramo& r) {
        return !alimentado[static_cast<std::size_t>(r.a)] || !leva_a_saida[static_cast<std::size_t>(r.b)];
    });
}

} // namespace

std::optional<CondicaoRung> dobra_circuito(const AnaliseRungs& a, const editor::LadderProgram& p, int k) {
    const int n = a.linhas_rung[k];
    if (n < 1) return std::nullopt;
    // Node 0 is the left rail (boundary 0 of every row); boundary b >= 1 of row i is node 1 + i*6 + b-1.
    const auto no = [](int b, int i) { return b == 0 ? 0 : 1 + i * colunas_condicao + (b - 1); };
    std::vector<int> pai(static_cast<std::size_t>(1 + n * colunas_condicao));
    std::iota(pai.begin(), pai.end(), 0);
    const auto raiz = [&](int x) {
        while (pai[static_cast<std::size_t>(x)] != x)
            x = pai[static_cast<std::size_t>(x)] =
                pai[static_cast<std::size_t>(pai[static_cast<std::size_t>(x)])];
        return x;
    };
    for (int i = 0; i + 1 < n; ++i)
        for (int c = 1; c <= colunas_condicao; ++c)
            if (p.celula(c, k + i).ligacao_vertical)
                pai[static_cast<std::size_t>(raiz(no(c, i)))] = raiz(no(c, i + 1));

    std::vector<Ramo> ramos;
    for (int i = 0; i < n; ++i)
        for (int c = 1; c <= colunas_condicao; ++c) {
            const int r = k + i;
            if (p.celula(c, r).tipo == TTipoElemento::vazio) continue;
            const std::string& t = a.tabela_operandos.termo(r, c);
            Formula f = t == "v" ? Formula{true, {}, {}} : Formula{false, t, a.tabela_c.termo(r, c)};
            ramos.push_back({raiz(no(c - 1, i)), raiz(no(c, i)), std::move(f)});
        }
    const int trilho = raiz(0), saida = raiz(no(colunas_condicao, 0));
    poda(ramos, pai.size(), trilho, saida);

    for (bool mudou = true; mudou;) {
        mudou = false;
        // Branches with the same start and end: in parallel.
        std::map<std::pair<int, int>, std::size_t> vistos;
        std::vector<Ramo> unidos;
        for (Ramo& r : ramos) {
            auto [it, novo] = vistos.emplace(std::pair{r.a, r.b}, unidos.size());
            if (novo) {
                unidos.push_back(std::move(r));
            } else {
                unidos[it->second].f = paralelo(unidos[it->second].f, r.f);
                mudou = true;
            }
        }
        ramos = std::move(unidos);
        // A point with exactly one branch in and one out: the two in series.
        std::map<int, std::vector<std::size_t>> entram, saem;
        for (std::size_t i = 0; i < ramos.size(); ++i) {
            saem[ramos[i].a].push_back(i);
            entram[ramos[i].b].push_back(i);
        }
        for (const auto& [x, chegam] : entram) {
            const auto partem = saem.find(x);
            if (x == trilho || x == saida || chegam.size() != 1 || partem == saem.end() ||
                partem->second.size() != 1)
                continue;
            const std::size_t i = chegam[0], o = partem->second[0];
            Ramo junto{ramos[i].a, ramos[o].b, serie(ramos[i].f, ramos[o].f)};
            ramos.erase(ramos.begin() + static_cast<std::ptrdiff_t>(std::max(i, o)));
            ramos.erase(ramos.begin() + static_cast<std::ptrdiff_t>(std::min(i, o)));
            ramos.push_back(std::move(junto));
            // The indexes have moved: one step per pass.
            mudou = true;
            break;
        }
    }
    // What is left is one branch from the rail to the output, or a bridge, which has no such form.
    if (ramos.size() != 1 || ramos[0].a != trilho || ramos[0].b != saida) return std::nullopt;
    const Formula& f = ramos[0].f;
    if (f.sempre) return CondicaoRung{"1", "1"};
    return CondicaoRung{f.texto, f.c};
}

} // namespace korvel::compiler
