// Random rungs against an independent reading of the rung as a circuit: for every input
// combination the compiled condition (both forms) must equal reachability from the left rail to
// the output, or the compile must refuse the rung. A silent disagreement is a fault.

#include "ide/compiler/compilador.h"
#include "tests/compiler/construtor.h"

#include <gtest/gtest.h>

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

void verifica_familia(bool so_editor, unsigned semente, int casos) {
    std::mt19937 rng(semente);
    int recusados = 0, aceitos = 0;
    for (int n = 0; n < casos; ++n) {
        const Rung g = sorteia(rng, so_editor);
        const auto r = compila(programa(g), 1);
        if (r.erro) {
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
    // Both outcomes must occur, or the generator has stopped exploring.
    EXPECT_GT(aceitos, casos / 10);
    EXPECT_GT(recusados, 0);
}

} // namespace

TEST(PropriedadeReducao, EditorLegalRungsMatchTheCircuitOrAreRefused) {
    verifica_familia(true, 20240611u, 2000);
}

TEST(PropriedadeReducao, FileRungsMatchTheCircuitOrAreRefused) {
    verifica_familia(false, 7u, 2000);
}
