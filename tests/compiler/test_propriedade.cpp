// Random rungs against an independent reading of the rung as a circuit: for every input
// combination the compiled condition (both forms) must equal reachability from the left rail to
// the output, or the compile must refuse the rung. A silent disagreement is a fault, and so is a
// refused rung whose circuit folds into series and parallel parts.

#include "ide/compiler/compilador.h"
#include "tests/compiler/construtor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <random>
#include <string_view>

using namespace korvel::compiler;
using namespace korvel::compiler::teste;

namespace {

constexpr int num_entradas = 5;

// A tiny evaluator for both forms: C ("!", "&", "|", I[k], 1) and text ("NOT", "AND", "OR", Ik, 1).
class Avaliador {
public:
    Avaliador(std::string_view s, unsigned entradas) : s_(s), e_(entradas) {}
    bool avalia() {
        bool v = ou();
        espacos();
        if (i_ != s_.size()) throw std::runtime_error("sobra: " + std::string(s_.substr(i_)));
        return v;
    }

private:
    void espacos() {
        while (i_ < s_.size() && s_[i_] == ' ')
            ++i_;
    }
    bool aceita(std::string_view t) {
        espacos();
        if (s_.substr(i_, t.size()) != t) return false;
        i_ += t.size();
        return true;
    }
    bool ou() {
        bool v = e();
        while (aceita("|") || aceita("OR "))
            v = e() || v;
        return v;
    }
    bool e() {
        bool v = nao();
        while (aceita("&") || aceita("AND "))
            v = nao() && v;
        return v;
    }
    bool nao() {
        if (aceita("!") || aceita("NOT ")) return !nao();
        if (aceita("(")) {
            bool v = ou();
            if (!aceita(")")) throw std::runtime_error("falta )");
            return v;
        }
        if (aceita("1")) return true;
        if (aceita("I")) {
            aceita("[");
            const int k = s_[i_++] - '0';
            aceita("]");
            return (e_ >> (k - 1)) & 1u;
        }
        throw std::runtime_error("termo inválido em " + std::string(s_.substr(i_)));
    }
    std::string_view s_;
    std::size_t i_ = 0;
    unsigned e_;
};

struct Rung {
    int linhas = 1;
    // per cell: 0 empty, 1 wire, 2 open contact, 3 closed contact; operand input 1..5
    int tipo[8][5] = {};
    int entrada[8][5] = {};
    bool liga[8][5] = {};
};

// Reachability from the left rail to the right edge of the first row's column 6.
bool oraculo(const Rung& g, unsigned entradas) {
    // node (b, r): b = 0..6 boundary, r = 1..4; boundary 0 is the rail on every row
    auto no = [](int b, int r) { return b == 0 ? 0 : 1 + (r - 1) * 6 + (b - 1); };
    std::vector<int> pai(1 + 4 * 6);
    std::iota(pai.begin(), pai.end(), 0);
    std::function<int(int)> raiz = [&](int x) { return pai[x] == x ? x : pai[x] = raiz(pai[x]); };
    auto une = [&](int a, int b) { pai[raiz(a)] = raiz(b); };
    for (int r = 1; r <= g.linhas; ++r)
        for (int c = 1; c <= 6; ++c) {
            const bool in = (entradas >> (g.entrada[c][r] - 1)) & 1u;
            const int t = g.tipo[c][r];
            if (t == 1 || (t == 2 && in) || (t == 3 && !in)) une(no(c - 1, r), no(c, r));
            if (r < g.linhas && g.liga[c][r]) une(no(c, r), no(c, r + 1));
        }
    return raiz(0) == raiz(no(6, 1));
}

// Whether the circuit folds into one series-parallel condition: branches between the same two
// points merge, a point with two branches joins them, a point with one is a dead end, a branch
// from a point to itself goes; the fold succeeds when one branch joins the rail to the output.
bool dobravel(const Rung& g) {
    auto no = [](int b, int r) { return b == 0 ? 0 : 1 + (r - 1) * 6 + (b - 1); };
    std::vector<int> grupo(1 + 4 * 6);
    std::iota(grupo.begin(), grupo.end(), 0);
    std::function<int(int)> raiz = [&](int x) { return grupo[x] == x ? x : grupo[x] = raiz(grupo[x]); };
    for (int r = 1; r < g.linhas; ++r)
        for (int c = 1; c <= 6; ++c)
            if (g.liga[c][r]) grupo[raiz(no(c, r))] = raiz(no(c, r + 1));
    std::vector<std::pair<int, int>> ramos;
    for (int r = 1; r <= g.linhas; ++r)
        for (int c = 1; c <= 6; ++c)
            if (g.tipo[c][r] != 0) ramos.emplace_back(raiz(no(c - 1, r)), raiz(no(c, r)));
    const int trilho = raiz(0), saida = raiz(no(6, 1));
    for (bool mudou = true; mudou;) {
        mudou = false;
        for (auto& [a, b] : ramos)
            if (a > b) std::swap(a, b);
        std::sort(ramos.begin(), ramos.end());
        const auto antes = ramos.size();
        ramos.erase(std::unique(ramos.begin(), ramos.end()), ramos.end());
        std::erase_if(ramos, [](auto r) { return r.first == r.second; });
        mudou = ramos.size() != antes;
        for (int x = 1; x < static_cast<int>(grupo.size()) && !mudou; ++x) {
            if (x == trilho || x == saida) continue;
            std::vector<std::size_t> em;
            for (std::size_t i = 0; i < ramos.size(); ++i)
                if (ramos[i].first == x || ramos[i].second == x) em.push_back(i);
            if (em.empty() || em.size() > 2) continue;
            const auto outro = [&](std::size_t i) {
                return ramos[i].first == x ? ramos[i].second : ramos[i].first;
            };
            if (em.size() == 2) ramos.emplace_back(outro(em[0]), outro(em[1]));
            for (auto i = em.rbegin(); i != em.rend(); ++i)
                ramos.erase(ramos.begin() + static_cast<std::ptrdiff_t>(*i));
            mudou = true;
        }
    }
    return ramos.size() == 1 && std::minmax(ramos[0].first, ramos[0].second) == std::minmax(trilho, saida);
}

Rung sorteia(std::mt19937& rng, bool so_editor) {
    Rung g;
    g.linhas = std::uniform_int_distribution<int>(1, 4)(rng);
    std::uniform_int_distribution<int> entrada(1, num_entradas), moeda(0, 1), coluna(1, 6);
    for (int r = 1; r <= g.linhas; ++r) {
        for (int c = 1; c <= 6; ++c) {
            // first row complete; lower rows hold gaps now and then
            const int t = std::uniform_int_distribution<int>(r == 1 ? 1 : 0, 5)(rng);
            g.tipo[c][r] = t >= 4 ? 2 : t; // more open contacts
            if (t == 4 && moeda(rng)) g.tipo[c][r] = 3;
            g.entrada[c][r] = entrada(rng);
        }
        if (r == g.linhas) break;
        // The editor lets a branch row continue downwards only where a link arrives from above.
        bool alguma = false;
        for (int tentativa = 0; tentativa < 3 || !alguma; ++tentativa) {
            const int c = coluna(rng);
            if (so_editor && r > 1 && !g.liga[c][r - 1]) {
                if (tentativa > 20) {
                    for (int k = 1; k <= 6; ++k)
                        if (g.liga[k][r - 1]) g.liga[k][r] = alguma = true;
                }
                continue;
            }
            if (tentativa >= 3 && alguma) break;
            if (tentativa < 3 && !moeda(rng) && alguma) continue;
            g.liga[c][r] = alguma = true;
        }
    }
    return g;
}

std::string desenho(const Rung& g) {
    std::string s;
    for (int r = 1; r <= g.linhas; ++r) {
        for (int c = 1; c <= 6; ++c) {
            const char* f[] = {"  .  ", "  -  ", "  I", " /I"};
            s += f[g.tipo[c][r]];
            if (g.tipo[c][r] >= 2) s += std::to_string(g.entrada[c][r]) + " ";
            s += g.liga[c][r] ? "|" : " ";
        }
        s += "\n";
    }
    return s;
}

LadderProgram programa(const Rung& g) {
    LadderProgram p;
    for (int r = 1; r <= g.linhas; ++r) {
        for (int c = 1; c <= 6; ++c) {
            const std::string in = "I" + std::to_string(g.entrada[c][r]);
            const char* formas[] = {"", "-", "", "/"};
            celula(p, c, r,
                   g.tipo[c][r] == 2 ? in
                                     : std::string(formas[g.tipo[c][r]]) + (g.tipo[c][r] == 3 ? in : ""));
            p.celula(c, r).ligacao_vertical = g.liga[c][r];
        }
    }
    celula(p, 7, 1, "Q1");
    return p;
}

void verifica_familia(bool so_editor, unsigned semente, int casos, bool com_pontes) {
    std::mt19937 rng(semente);
    int recusados = 0, aceitos = 0;
    for (int n = 0; n < casos; ++n) {
        const Rung g = sorteia(rng, so_editor);
        const auto r = compila(programa(g), 1);
        if (r.erro) {
            ASSERT_FALSE(dobravel(g))
                << "case " << n << " refused though it folds: " << r.erro->mensagem.texto << "\n"
                << desenho(g);
            ++recusados;
            continue;
        }
        ++aceitos;
        const auto& texto = r.expressoes.expressoes_linha[1][1];
        const auto& c = r.expressoes.expressoes_c[1][1];
        for (unsigned e = 0; e < (1u << num_entradas); ++e) {
            const bool esperado = oraculo(g, e);
            ASSERT_EQ(Avaliador(c, e).avalia(), esperado)
                << "case " << n << " C " << c << " inputs " << e << "\n"
                << desenho(g);
            ASSERT_EQ(Avaliador(texto, e).avalia(), esperado) << "case " << n << " text " << texto;
        }
    }
    // Both outcomes must occur, or the generator has stopped exploring. The editor lets a lower row
    // go on down only where a link arrives from above; no such rung has been a bridge, so all fold.
    EXPECT_GT(aceitos, casos / 10);
    if (com_pontes)
        EXPECT_GT(recusados, 0);
    else
        EXPECT_EQ(recusados, 0);
}

} // namespace

// Shapes the row-by-row reduction cannot fold, each checked against the circuit for every input.
TEST(PropriedadeReducao, ShapesOnlyTheCircuitFoldsAreFoldedExactly) {
    const auto rung = [](int linhas, std::initializer_list<std::array<int, 6>> tipos,
                         std::initializer_list<std::pair<int, int>> ligacoes) {
        Rung g;
        g.linhas = linhas;
        int r = 1;
        for (const auto& linha : tipos) {
            for (int c = 1; c <= 6; ++c) {
                g.tipo[c][r] = linha[static_cast<std::size_t>(c - 1)];
                g.entrada[c][r] = 1 + (c + r) % num_entradas;
            }
            ++r;
        }
        for (auto [c, lr] : ligacoes)
            g.liga[c][lr] = true;
        return g;
    };
    const struct {
        const char* nome;
        Rung g;
    } casos[] = {
        // Q1 = I1: a wire beside a wire, and a dead stub left of it.
        {"wire beside a wire", rung(2, {{2, 1, 1, 1, 1, 1}, {0, 1, 0, 0, 0, 0}}, {{1, 1}, {2, 1}})},
        {"wire bypass shorts the contacts", rung(2, {{2, 2, 1, 1, 1, 1}, {1, 1, 0, 0, 0, 0}}, {{2, 1}})},
        {"gap inside a branch", rung(2, {{2, 2, 2, 1, 1, 1}, {0, 2, 0, 0, 0, 0}}, {{3, 1}})},
        {"branch of a branch",
         rung(3, {{2, 2, 2, 2, 1, 1}, {2, 2, 0, 0, 0, 0}, {2, 0, 0, 0, 0, 0}}, {{2, 1}, {1, 2}})},
        {"dead loop",
         rung(3, {{2, 2, 1, 1, 1, 1}, {0, 0, 2, 2, 0, 0}, {0, 0, 2, 2, 0, 0}}, {{2, 1}, {2, 2}, {4, 2}})},
    };
    for (const auto& caso : casos) {
        ASSERT_TRUE(dobravel(caso.g)) << caso.nome;
        const auto r = compila(programa(caso.g), 1);
        ASSERT_FALSE(r.erro) << caso.nome << ": " << r.erro->mensagem.texto;
        for (unsigned e = 0; e < (1u << num_entradas); ++e) {
            const bool esperado = oraculo(caso.g, e);
            EXPECT_EQ(Avaliador(r.expressoes.expressoes_c[1][1], e).avalia(), esperado) << caso.nome;
            EXPECT_EQ(Avaliador(r.expressoes.expressoes_linha[1][1], e).avalia(), esperado) << caso.nome;
        }
    }
}

TEST(PropriedadeReducao, EditorLegalRungsMatchTheCircuitOrAreRefused) {
    verifica_familia(true, 20240611u, 2000, false);
}

TEST(PropriedadeReducao, FileRungsMatchTheCircuitOrAreRefused) {
    verifica_familia(false, 7u, 2000, true);
}
