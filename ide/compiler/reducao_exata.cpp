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

struct Ramo {
    int a, b;
    Formula f;
};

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
    const auto terminal = [&](int x) { return x == trilho || x == saida; };

    for (bool mudou = true; mudou;) {
        mudou = false;
        // A branch from a node back to itself carries nothing to the output.
        std::erase_if(ramos, [&](const Ramo& r) {
            const bool laco = r.a == r.b;
            mudou = mudou || laco;
            return laco;
        });
        // Branches between the same two nodes: in parallel.
        std::map<std::pair<int, int>, std::size_t> vistos;
        std::vector<Ramo> unidos;
        for (Ramo& r : ramos) {
            const auto chave = std::minmax(r.a, r.b);
            auto [it, novo] = vistos.emplace(chave, unidos.size());
            if (novo) {
                unidos.push_back(std::move(r));
            } else {
                unidos[it->second].f = paralelo(unidos[it->second].f, r.f);
                mudou = true;
            }
        }
        ramos = std::move(unidos);
        // A node that is no end: with one branch it is a dead stub, with two they are in series.
        std::map<int, std::vector<std::size_t>> incidentes;
        for (std::size_t i = 0; i < ramos.size(); ++i) {
            incidentes[ramos[i].a].push_back(i);
            incidentes[ramos[i].b].push_back(i);
        }
        for (const auto& [x, lista] : incidentes) {
            if (terminal(x) || lista.size() > 2) continue;
            if (lista.size() == 1) {
                ramos.erase(ramos.begin() + static_cast<std::ptrdiff_t>(lista[0]));
            } else {
                const Ramo& r1 = ramos[lista[0]];
                const Ramo& r2 = ramos[lista[1]];
                Ramo junto{r1.a == x ? r1.b : r1.a, r2.a == x ? r2.b : r2.a, serie(r1.f, r2.f)};
                ramos.erase(ramos.begin() + static_cast<std::ptrdiff_t>(lista[1]));
                ramos.erase(ramos.begin() + static_cast<std::ptrdiff_t>(lista[0]));
                ramos.push_back(std::move(junto));
            }
            // The indexes have moved: one step per pass.
            mudou = true;
            break;
        }
    }
    if (ramos.size() != 1 || std::minmax(ramos[0].a, ramos[0].b) != std::minmax(trilho, saida))
        return std::nullopt;
    const Formula& f = ramos[0].f;
    if (f.sempre) return CondicaoRung{"1", "1"};
    return CondicaoRung{f.texto, f.c};
}

} // namespace korvel::compiler
