// Rungs against an independent reading of the rung as a circuit whose power flows from the left
// rail towards the output: for every input combination the compiled condition (both forms) must
// equal whether power reaches the output, or the compile must refuse the rung. A silent
// disagreement is a fault, and so is a refused rung whose circuit folds into series and parallel
// parts.

#include "ide/compiler/compilador.h"
#include "ide/compiler/reducao.h"
#include "tests/compiler/construtor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <numeric>
#include <optional>
#include <random>
#include <string_view>

using namespace korvel::compiler;
using namespace korvel::compiler::teste;
using korvel::editor::num_linhas;

namespace {

constexpr int num_entradas = 5;

// An assignment of the inputs, by input number from 1.
using Entradas = std::function<bool(int)>;

Entradas bits(unsigned e) {
    return [e](int k) { return ((e >> (k - 1)) & 1u) != 0; };
}

// A tiny evaluator for both forms: C ("!", "&", "|", I[k], 1) and text ("NOT", "AND", "OR", Ik, 1).
class Avaliador {
public:
    Avaliador(std::string_view s, Entradas entradas) : s_(s), e_(std::move(entradas)) {}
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
            int k = 0;
            while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9')
                k = k * 10 + (s_[i_++] - '0');
            aceita("]");
            return e_(k);
        }
        throw std::runtime_error("termo inválido em " + std::string(s_.substr(i_)));
    }
    std::string_view s_;
    std::size_t i_ = 0;
    Entradas e_;
};

struct Rung {
    int linhas = 1;
    // per cell: 0 empty, 1 wire, 2 open contact, 3 closed contact; operand input from 1
    int tipo[8][num_linhas + 1] = {};
    int entrada[8][num_linhas + 1] = {};
    bool liga[8][num_linhas + 1] = {};
};

// The rung's nodes: the right edge of column b (0..6) of row r, b = 0 being the left rail shared by
// every row; a link under (c, r) makes the right edges of column c in rows r and r+1 one node.
struct Nos {
    explicit Nos(const Rung& g) : pai(static_cast<std::size_t>(1 + g.linhas * 6)) {
        std::iota(pai.begin(), pai.end(), 0);
        for (int r = 1; r < g.linhas; ++r)
            for (int c = 1; c <= 6; ++c)
                if (g.liga[c][r]) pai[static_cast<std::size_t>(raiz(no(c, r)))] = raiz(no(c, r + 1));
    }
    static int no(int b, int r) { return b == 0 ? 0 : 1 + (r - 1) * 6 + (b - 1); }
    int raiz(int x) {
        while (pai[static_cast<std::size_t>(x)] != x)
            x = pai[static_cast<std::size_t>(x)];
        return x;
    }
    int de(int c, int r) { return raiz(no(c - 1, r)); }
    int ate(int c, int r) { return raiz(no(c, r)); }
    int trilho() { return raiz(0); }
    int saida() { return raiz(no(6, 1)); }
    std::vector<int> pai;
};

// Power from the left rail through closed contacts and wires, each passing it from its left edge to
// its right edge only, and through links both ways: does it reach the output?
bool oraculo(const Rung& g, const Entradas& entradas) {
    Nos n(g);
    std::vector<bool> energizado(n.pai.size(), false);
    energizado[static_cast<std::size_t>(n.trilho())] = true;
    // Columns left to right: a cell's left edge is settled before the cell is read.
    for (int c = 1; c <= 6; ++c)
        for (int r = 1; r <= g.linhas; ++r) {
            const int t = g.tipo[c][r];
            const bool in = t >= 2 && entradas(g.entrada[c][r]);
            const bool conduz = t == 1 || (t == 2 && in) || (t == 3 && !in);
            if (conduz && energizado[static_cast<std::size_t>(n.de(c, r))])
                energizado[static_cast<std::size_t>(n.ate(c, r))] = true;
        }
    return energizado[static_cast<std::size_t>(n.saida())];
}

// Whether the circuit read left to right folds into one series-parallel condition: branches that
// power cannot reach from the rail, or that cannot lead on to the output, are dropped; branches with
// the same start and end merge; a point with exactly one branch in and one out joins them. The fold
// succeeds when one branch from the rail to the output is left.
bool dobravel(const Rung& g) {
    Nos n(g);
    std::vector<std::pair<int, int>> ramos;
    for (int r = 1; r <= g.linhas; ++r)
        for (int c = 1; c <= 6; ++c)
            if (g.tipo[c][r] != 0) ramos.emplace_back(n.de(c, r), n.ate(c, r));
    const int trilho = n.trilho(), saida = n.saida();
    const auto alcance = [&](int inicio, bool para_frente) {
        std::vector<bool> visto(n.pai.size(), false);
        visto[static_cast<std::size_t>(inicio)] = true;
        for (bool mudou = true; mudou;) {
            mudou = false;
            for (auto [a, b] : ramos) {
                const int daqui = para_frente ? a : b, dali = para_frente ? b : a;
                if (visto[static_cast<std::size_t>(daqui)] && !visto[static_cast<std::size_t>(dali)])
                    visto[static_cast<std::size_t>(dali)] = mudou = true;
            }
        }
        return visto;
    };
    const auto do_trilho = alcance(trilho, true), ate_saida = alcance(saida, false);
    std::erase_if(ramos, [&](auto r) {
        return !do_trilho[static_cast<std::size_t>(r.first)] ||
               !ate_saida[static_cast<std::size_t>(r.second)];
    });
    for (bool mudou = true; mudou;) {
        std::sort(ramos.begin(), ramos.end());
        const auto antes = ramos.size();
        ramos.erase(std::unique(ramos.begin(), ramos.end()), ramos.end());
        mudou = ramos.size() != antes;
        for (int x = 0; x < static_cast<int>(n.pai.size()) && !mudou; ++x) {
            if (x == trilho || x == saida) continue;
            std::vector<std::size_t> entram, saem;
            for (std::size_t i = 0; i < ramos.size(); ++i) {
                if (ramos[i].second == x) entram.push_back(i);
                if (ramos[i].first == x) saem.push_back(i);
            }
            if (entram.size() != 1 || saem.size() != 1) continue;
            const std::pair<int, int> junto{ramos[entram[0]].first, ramos[saem[0]].second};
            ramos.erase(ramos.begin() + static_cast<std::ptrdiff_t>(std::max(entram[0], saem[0])));
            ramos.erase(ramos.begin() + static_cast<std::ptrdiff_t>(std::min(entram[0], saem[0])));
            ramos.push_back(junto);
            mudou = true;
        }
    }
    return ramos.size() == 1 && ramos[0] == std::pair{trilho, saida};
}

// `cortes` adds shapes a row-by-row reading gets wrong: lower rows emptied from just after one of their
// links to the end, and a link repeated two rows down in the same column with none between.
Rung sorteia(std::mt19937& rng, bool so_editor, bool cortes, int entradas, int max_linhas = 4) {
    Rung g;
    g.linhas = std::uniform_int_distribution<int>(1, max_linhas)(rng);
    std::uniform_int_distribution<int> entrada(1, entradas), moeda(0, 1), coluna(1, 6);
    for (int r = 1; r <= g.linhas; ++r) {
        for (int c = 1; c <= 6; ++c) {
            // first row complete; lower rows hold gaps now and then, or only where they are cut
            const int t = std::uniform_int_distribution<int>(r == 1 || cortes ? 1 : 0, 5)(rng);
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
    if (!cortes) return g;
    // Cut right after a column a link touches, so that no branch is left with a gap.
    for (int r = 2; r <= g.linhas; ++r) {
        std::vector<int> toques;
        for (int c = 1; c < 6; ++c)
            if (g.liga[c][r - 1] || g.liga[c][r]) toques.push_back(c);
        if (toques.empty() || !moeda(rng)) continue;
        const auto i = std::uniform_int_distribution<std::size_t>(0, toques.size() - 1)(rng);
        for (int c = toques[i] + 1; c <= 6; ++c)
            g.tipo[c][r] = 0;
    }
    for (int r = 1; r + 3 <= g.linhas; ++r)
        for (int c = 1; c <= 6; ++c)
            if (g.liga[c][r] && !g.liga[c][r + 1] && moeda(rng)) g.liga[c][r + 2] = true;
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

// The row-by-row reading of the rung, when it folds the rung and is the circuit's condition on every
// one of `todas` + 1 input combinations.
std::optional<DuasFormas> linha_a_linha_certa(const Rung& g, unsigned todas) {
    const LadderProgram p = programa(g);
    const AnaliseRungs a = analisa_rungs(p);
    if (a.erro) return std::nullopt;
    auto linha_a_linha = reduz_linha_a_linha(a, p, 1);
    for (unsigned e = 0; linha_a_linha && e <= todas; ++e) {
        const bool esperado = oraculo(g, bits(e));
        if (Avaliador(linha_a_linha->c, bits(e)).avalia() != esperado ||
            Avaliador(linha_a_linha->texto, bits(e)).avalia() != esperado)
            linha_a_linha.reset();
    }
    return linha_a_linha;
}

// Whether the rung, with every contact cell on its own input, keeps its row-by-row text: whether its
// cells alone, whatever they read, make that text the circuit's condition.
bool pelas_celulas(Rung g) {
    int k = 0;
    for (int r = 1; r <= g.linhas; ++r)
        for (int c = 1; c <= 6; ++c)
            if (g.tipo[c][r] >= 2) g.entrada[c][r] = ++k;
    const LadderProgram p = programa(g);
    const auto r = compila(p, 1);
    const auto linha_a_linha = reduz_linha_a_linha(analisa_rungs(p), p, 1);
    return !r.erro && linha_a_linha && r.expressoes.expressoes_c[1][1] == linha_a_linha->c;
}

struct Familia {
    bool so_editor = false;
    unsigned semente = 0;
    int casos = 2000;
    // Whether some rung is a bridge; unset where either may happen.
    std::optional<bool> com_pontes = true;
    bool cortes = false;
    // Every contact cell reads its own input, so that no cell can stand in for another; there are too
    // many inputs then for every combination, and a sample is taken.
    bool distintas = false;
    // Otherwise contacts read inputs 1..entradas.
    int entradas = num_entradas;
    // Some rung must keep its row-by-row text only because of what its cells read.
    bool pelos_operandos = false;
    // Rungs of 1..linhas rows, with at most max_contatos contact cells, compiled for `modelo`.
    int linhas = 4;
    int max_contatos = 6 * num_linhas;
    int modelo = 1;
};

constexpr std::string_view operandos_demais = "operandos demais";

// Every rung compiles to its circuit's condition or is refused as a bridge; and where the row-by-row
// reading is that condition, the rung keeps its text and is never refused.
void verifica_familia(const Familia& f) {
    std::mt19937 rng(f.semente);
    int recusados = 0, aceitos = 0, so_pelos_operandos = 0;
    for (int n = 0; n < f.casos; ++n) {
        Rung g;
        int contatos = 0;
        do {
            g = sorteia(rng, f.so_editor, f.cortes, f.entradas, f.linhas);
            contatos = 0;
            for (int r = 1; r <= g.linhas; ++r)
                for (int c = 1; c <= 6; ++c)
                    contatos += g.tipo[c][r] >= 2;
        } while (contatos > f.max_contatos);
        int entradas = f.entradas;
        if (f.distintas) {
            entradas = 0;
            for (int r = 1; r <= g.linhas; ++r)
                for (int c = 1; c <= 6; ++c)
                    if (g.tipo[c][r] >= 2) g.entrada[c][r] = ++entradas;
        }
        const unsigned todas = entradas >= 32 ? ~0u : (1u << entradas) - 1;
        // Every combination of the inputs where they are few; a sample otherwise.
        const bool amostra = f.distintas || entradas > 16;
        const auto linha_a_linha = amostra ? std::nullopt : linha_a_linha_certa(g, todas);
        const auto r = compila(programa(g), f.modelo);
        if (r.erro) {
            ASSERT_EQ(r.erro->mensagem.texto.find(operandos_demais), std::string::npos)
                << "case " << n << " refused for its " << entradas << " operands\n"
                << desenho(g);
            ASSERT_FALSE(dobravel(g))
                << "case " << n << " refused though it folds: " << r.erro->mensagem.texto << "\n"
                << desenho(g);
            ASSERT_FALSE(linha_a_linha) << "case " << n << " refused though its row-by-row condition "
                                        << linha_a_linha->texto << " is the circuit's\n"
                                        << desenho(g);
            ++recusados;
            continue;
        }
        ++aceitos;
        const auto& texto = r.expressoes.expressoes_linha[1][1];
        const auto& c = r.expressoes.expressoes_c[1][1];
        if (linha_a_linha) {
            ASSERT_EQ(texto, linha_a_linha->texto) << "case " << n << "\n" << desenho(g);
            ASSERT_EQ(c, linha_a_linha->c) << "case " << n << "\n" << desenho(g);
            if (f.pelos_operandos && !pelas_celulas(g)) ++so_pelos_operandos;
        }
        const unsigned vezes = amostra ? 256 : todas + 1;
        if (entradas > 32) {
            // Past 32 inputs: all off, all on, and drawn from sparse to dense.
            std::vector<bool> v(static_cast<std::size_t>(entradas) + 1);
            const Entradas e = [&v](int k) { return v[static_cast<std::size_t>(k)]; };
            for (unsigned i = 0; i < 64; ++i) {
                std::bernoulli_distribution liga(i < 2 ? i : 0.05 + 0.15 * (i % 7));
                for (std::size_t k = 1; k < v.size(); ++k)
                    v[k] = liga(rng);
                const bool esperado = oraculo(g, e);
                ASSERT_EQ(Avaliador(c, e).avalia(), esperado) << "case " << n << " C " << c << "\n"
                                                              << desenho(g);
                ASSERT_EQ(Avaliador(texto, e).avalia(), esperado) << "case " << n << " text " << texto;
            }
            continue;
        }
        for (unsigned i = 0; i < vezes; ++i) {
            const unsigned e = !amostra || i == 0 ? i : i == 1 ? todas : static_cast<unsigned>(rng()) & todas;
            const bool esperado = oraculo(g, bits(e));
            ASSERT_EQ(Avaliador(c, bits(e)).avalia(), esperado)
                << "case " << n << " C " << c << " inputs " << e << "\n"
                << desenho(g);
            ASSERT_EQ(Avaliador(texto, bits(e)).avalia(), esperado) << "case " << n << " text " << texto;
        }
    }
    // Both outcomes must occur, or the generator has stopped exploring. The editor lets a lower row
    // go on down only where a link arrives from above; no such rung has been a bridge, so all fold.
    EXPECT_GT(aceitos, f.casos / 10);
    if (f.com_pontes == true) {
        EXPECT_GT(recusados, 0);
    } else if (f.com_pontes == false) {
        EXPECT_EQ(recusados, 0);
    }
    if (f.pelos_operandos) {
        EXPECT_GT(so_pelos_operandos, 0);
    }
}

} // namespace

// Named shapes, each compiled and checked against the circuit for every input, or refused when
// read left to right it has no series-parallel condition.
TEST(PropriedadeReducao, ShapesFoldAsPowerFlowsOrAreRefused) {
    // Contacts take I1..I5 in reading order, so the smaller shapes use each input once.
    // Unless `entradas` names them row by row.
    const auto rung = [](std::initializer_list<std::array<int, 6>> tipos,
                         std::initializer_list<std::pair<int, int>> ligacoes,
                         std::initializer_list<std::array<int, 6>> entradas = {}) {
        Rung g;
        g.linhas = static_cast<int>(tipos.size());
        int r = 1, k = 0;
        for (const auto& linha : tipos) {
            for (int c = 1; c <= 6; ++c) {
                g.tipo[c][r] = linha[static_cast<std::size_t>(c - 1)];
                if (g.tipo[c][r] >= 2) g.entrada[c][r] = 1 + k++ % num_entradas;
            }
            ++r;
        }
        r = 1;
        for (const auto& linha : entradas) {
            for (int c = 1; c <= 6; ++c)
                if (g.tipo[c][r] >= 2) g.entrada[c][r] = linha[static_cast<std::size_t>(c - 1)];
            ++r;
        }
        for (auto [c, lr] : ligacoes)
            g.liga[c][lr] = true;
        return g;
    };
    const struct {
        const char* nome;
        Rung g;
        bool dobra;
    } casos[] = {
        // I1 I2 with I4 I5 -> I3 reaching the node after I1 only against I3's direction: Q1 = I1 AND I2.
        {"power never crosses a contact backwards",
         rung({{2, 2, 1, 1, 1, 1}, {0, 2, 0, 0, 0, 0}, {2, 2, 0, 0, 0, 0}}, {{1, 1}, {2, 2}}), true},
        // I3 and I4 leave a point nothing feeds: power would have to enter I3 from its right.
        {"power never enters a contact from its right",
         rung({{1, 2, 2, 1, 1, 1}, {0, 2, 0, 0, 0, 0}, {0, 2, 2, 0, 0, 0}}, {{2, 1}, {1, 2}, {3, 1}, {3, 2}}),
         true},
        {"seal-in", rung({{2, 3, 1, 1, 1, 1}, {2, 0, 0, 0, 0, 0}}, {{1, 1}}), true},
        {"loop up through two links",
         rung({{2, 2, 1, 1, 1, 1}, {0, 2, 0, 0, 0, 0}, {2, 0, 0, 0, 0, 0}}, {{2, 1}, {1, 2}}), true},
        {"down and back up along the lowest row",
         rung({{2, 2, 2, 2, 1, 1}, {0, 0, 0, 0, 0, 0}, {0, 2, 0, 0, 0, 0}}, {{1, 1}, {1, 2}, {2, 2}, {2, 1}}),
         true},
        {"branch of a branch",
         rung({{2, 2, 2, 2, 1, 1}, {2, 2, 0, 0, 0, 0}, {2, 0, 0, 0, 0, 0}}, {{2, 1}, {1, 2}}), true},
        {"dead stub", rung({{2, 2, 2, 1, 1, 1}, {2, 2, 0, 0, 0, 0}}, {{1, 1}}), true},
        {"dead loop",
         rung({{2, 2, 1, 1, 1, 1}, {0, 0, 2, 2, 0, 0}, {0, 0, 2, 2, 0, 0}}, {{2, 1}, {2, 2}, {4, 2}}), true},
        {"gap inside a branch", rung({{2, 2, 2, 1, 1, 1}, {0, 2, 0, 0, 0, 0}}, {{3, 1}}), true},
        {"wire beside a wire", rung({{2, 1, 1, 1, 1, 1}, {0, 1, 0, 0, 0, 0}}, {{1, 1}, {2, 1}}), true},
        {"wire bypass shorts the contacts", rung({{2, 2, 1, 1, 1, 1}, {1, 1, 0, 0, 0, 0}}, {{2, 1}}), true},
        {"wire crossed backwards",
         rung({{2, 2, 1, 1, 1, 1}, {0, 1, 0, 0, 0, 0}, {2, 2, 0, 0, 0, 0}}, {{1, 1}, {2, 2}}), true},
        // Rows 3 and 4 are fed from the rail, but the link under (6, 2) lands on empty cells: Q1 = I3 OR I4.
        {"rows fed from the rail that never reach the output",
         rung({{1, 1, 2, 1, 1, 1}, {2, 1, 1, 0, 0, 0}, {1, 3, 0, 0, 0, 0}, {1, 2, 0, 0, 0, 0}},
              {{3, 1}, {6, 2}, {2, 3}},
              {{0, 0, 3, 0, 0, 0}, {4, 0, 0, 0, 0, 0}, {0, 4, 0, 0, 0, 0}, {0, 5, 0, 0, 0, 0}}),
         true},
        // Rows 1-2 and rows 3-4 meet at column 2 each, but no link joins the two pairs there.
        {"split link column",
         rung({{2, 2, 1, 1, 1, 1}, {2, 2, 0, 0, 0, 0}, {2, 1, 0, 0, 0, 0}, {2, 1, 0, 0, 0, 0}},
              {{2, 1}, {6, 2}, {2, 3}}),
         true},
        {"bridge",
         rung({{2, 2, 1, 1, 1, 1}, {0, 2, 2, 0, 0, 0}, {2, 2, 0, 0, 0, 0}}, {{1, 1}, {3, 1}, {2, 2}}), false},
        // The row-by-row merge leaves no term over here, yet rows 3 and 4 cross between rows 1 and 2.
        {"bridge the row-by-row merge folds completely",
         rung({{3, 2, 3, 2, 1, 3}, {2, 0, 0, 0, 0, 0}, {2, 3, 1, 3, 2, 0}, {2, 2, 1, 0, 0, 0}},
              {{1, 1}, {3, 1}, {5, 1}, {1, 2}, {5, 2}, {3, 3}}),
         false},
    };
    for (const auto& caso : casos) {
        ASSERT_EQ(dobravel(caso.g), caso.dobra) << caso.nome << "\n" << desenho(caso.g);
        const auto r = compila(programa(caso.g), 1);
        if (!caso.dobra) {
            ASSERT_TRUE(r.erro) << caso.nome;
            EXPECT_EQ(r.erro->mensagem.texto.rfind("Rung da linha 1:", 0), 0u) << r.erro->mensagem.texto;
            continue;
        }
        ASSERT_FALSE(r.erro) << caso.nome << ": " << r.erro->mensagem.texto;
        for (unsigned e = 0; e < (1u << num_entradas); ++e) {
            const bool esperado = oraculo(caso.g, bits(e));
            EXPECT_EQ(Avaliador(r.expressoes.expressoes_c[1][1], bits(e)).avalia(), esperado)
                << caso.nome << ": " << r.expressoes.expressoes_c[1][1] << " inputs " << e;
            EXPECT_EQ(Avaliador(r.expressoes.expressoes_linha[1][1], bits(e)).avalia(), esperado)
                << caso.nome << ": " << r.expressoes.expressoes_linha[1][1] << " inputs " << e;
        }
    }
}

namespace {

// A rung written as the compiler tests write rows: "" empty, "-" a wire, "I3" open, "/I4" closed; links
// down from (column, row).
Rung rung_de(std::initializer_list<std::array<std::string_view, 6>> linhas,
             std::initializer_list<std::pair<int, int>> ligacoes) {
    Rung g;
    g.linhas = static_cast<int>(linhas.size());
    int r = 1;
    for (const auto& linha : linhas) {
        for (int c = 1; c <= 6; ++c) {
            std::string_view s = linha[static_cast<std::size_t>(c - 1)];
            g.tipo[c][r] = s.empty() ? 0 : s == "-" ? 1 : s[0] == '/' ? 3 : 2;
            if (s.starts_with('/')) s.remove_prefix(1);
            if (g.tipo[c][r] >= 2) g.entrada[c][r] = std::stoi(std::string(s.substr(1)));
        }
        ++r;
    }
    for (auto [c, lr] : ligacoes)
        g.liga[c][lr] = true;
    return g;
}

} // namespace

// Cells that read one operand can make a row-by-row result built otherwise than the circuit its
// condition all the same: the rung then keeps that text. Where they do not, the circuit decides.
TEST(PropriedadeReducao, RowByRowTextStaysWhereRepeatedOperandsMakeItTheCircuitsCondition) {
    const struct {
        const char* nome;
        Rung g;
        const char* texto; // nullptr: refused as a bridge
        const char* c;
    } casos[] = {
        // Rows 3 and 4 are fed from the rail and reach nothing, but they only repeat what reaches the coil.
        {"rows that reach nothing repeat the rows that do",
         rung_de({{"-", "-", "I3", "-", "-", "-"},
                  {"I4", "-", "-", "", "", ""},
                  {"-", "I3", "", "", "", ""},
                  {"-", "I4", "", "", "", ""}},
                 {{3, 1}, {6, 2}, {2, 3}}),
         "(((I3 OR I4) OR I3) OR I4)", "(((I[3] | I[4]) | I[3]) | I[4])"},
        // Row 3's /I1 crosses from row 1's branch to row 4's. With I1 power takes row 1, without it rows 3
        // and 4, so the crossing never joins two roads that the row-by-row reading keeps apart.
        {"bridge whose crossing the same input rules out",
         rung_de({{"I2", "I3", "-", "I1", "-", "-"},
                  {"I4", "", "", "", "", ""},
                  {"I5", "/I1", "-", "-", "I6", ""},
                  {"/I1", "I7", "-", "", "", ""}},
                 {{1, 1}, {3, 1}, {5, 1}, {1, 2}, {5, 2}, {3, 3}}),
         "(((((I2 OR I4) OR I5) AND (I3 OR NOT I1)) OR (NOT I1 AND I7)) AND (I1 OR I6))",
         "(((((I[2] | I[4]) | I[5]) & (I[3] | !I[1])) | (!I[1] & I[7])) & (I[1] | I[6]))"},
        // Repeated, but not enough: /I4 in a row that reaches nothing would switch Q1 on with every input
        // off.
        {"rows that reach nothing add a condition",
         rung_de({{"-", "-", "I3", "-", "-", "-"},
                  {"I4", "-", "-", "", "", ""},
                  {"-", "/I4", "", "", "", ""},
                  {"-", "I5", "", "", "", ""}},
                 {{3, 1}, {6, 2}, {2, 3}}),
         "(I3 OR I4)", "(I[3] | I[4])"},
        {"bridge whose crossing matters",
         rung_de({{"I2", "I3", "-", "I1", "-", "-"},
                  {"I4", "", "", "", "", ""},
                  {"I5", "/I1", "-", "-", "I6", ""},
                  {"I1", "I7", "-", "", "", ""}},
                 {{1, 1}, {3, 1}, {5, 1}, {1, 2}, {5, 2}, {3, 3}}),
         nullptr, nullptr},
    };
    for (const auto& caso : casos) {
        const auto r = compila(programa(caso.g), 1);
        if (!caso.texto) {
            ASSERT_TRUE(r.erro) << caso.nome << ": " << r.expressoes.expressoes_linha[1][1];
            EXPECT_EQ(r.erro->mensagem.texto,
                      "Rung da linha 1: a lógica não pode ser reduzida a uma só condição.")
                << caso.nome;
            continue;
        }
        ASSERT_FALSE(r.erro) << caso.nome << ": " << r.erro->mensagem.texto;
        EXPECT_EQ(r.expressoes.expressoes_linha[1][1], caso.texto) << caso.nome;
        EXPECT_EQ(r.expressoes.expressoes_c[1][1], caso.c) << caso.nome;
        for (unsigned e = 0; e < (1u << 7); ++e) {
            const bool esperado = oraculo(caso.g, bits(e));
            EXPECT_EQ(Avaliador(r.expressoes.expressoes_c[1][1], bits(e)).avalia(), esperado)
                << caso.nome << " inputs " << e;
            EXPECT_EQ(Avaliador(r.expressoes.expressoes_linha[1][1], bits(e)).avalia(), esperado)
                << caso.nome << " inputs " << e;
        }
    }
}

TEST(PropriedadeReducao, EditorLegalRungsMatchTheCircuitOrAreRefused) {
    verifica_familia({.so_editor = true, .semente = 20240611u, .com_pontes = false});
}

TEST(PropriedadeReducao, FileRungsMatchTheCircuitOrAreRefused) {
    verifica_familia({.semente = 7u});
}

TEST(PropriedadeReducao, DeadRowsAndSplitLinkColumnsMatchTheCircuitOrAreRefused) {
    verifica_familia({.semente = 34u, .cortes = true, .distintas = true});
}

// Three inputs over up to 24 contact cells: cells repeat operands, and some rungs the row-by-row reading
// builds otherwise than the circuit are still its condition.
TEST(PropriedadeReducao, FewInputsKeepTheRowByRowTextWhereItIsTheCircuitsCondition) {
    verifica_familia({.semente = 3u, .casos = 3000, .cortes = true, .entradas = 3, .pelos_operandos = true});
}

// Taller rungs of up to 100 contact cells on a model with 100 inputs, each cell on its own input or the
// cells sharing 60: whatever the number of operands, the comparison decides, and no rung is refused for
// it.
TEST(PropriedadeReducao, TallRungsOfUpToAHundredOperandsAreNeverRefusedForTheirNumber) {
    for (const bool distintas : {true, false})
        for (const bool so_editor : {false, true}) {
            SCOPED_TRACE(testing::Message() << (so_editor ? "editor-legal" : "file")
                                            << (distintas ? ", distinct inputs" : ", 60 inputs"));
            verifica_familia({.so_editor = so_editor,
                              .semente = 100u,
                              .casos = 250,
                              .com_pontes = so_editor ? std::nullopt : std::optional<bool>(true),
                              .cortes = true,
                              .distintas = distintas,
                              .entradas = 60,
                              .linhas = 24,
                              .max_contatos = 100,
                              .modelo = 47});
        }
}

// A rung reduced alone, as many inputs as it likes: the analysis checks operand names against the
// controller's tables, which hold far fewer than the grid has cells, so it reads one name everywhere and
// each contact cell's terms are then set to the input the cell reads. The reduction only sees terms.
struct Reduzido {
    std::optional<ErroCompilacao> erro;
    std::optional<DuasFormas> linha_a_linha;
    DuasFormas condicao;
};

Reduzido reduz_sem_tabelas(const Rung& g) {
    auto h = std::make_unique<Rung>(g);
    for (int r = 1; r <= g.linhas; ++r)
        for (int c = 1; c <= 6; ++c)
            h->entrada[c][r] = 1;
    const LadderProgram p = programa(*h);
    AnaliseRungs a = analisa_rungs(p);
    if (a.erro) return {a.erro, std::nullopt, {}};
    for (int r = 1; r <= g.linhas; ++r)
        for (int c = 1; c <= 6; ++c) {
            if (g.tipo[c][r] < 2) continue;
            const std::string k = std::to_string(g.entrada[c][r]);
            const bool fechado = g.tipo[c][r] == 3;
            a.tabela_operandos.termo(r, c) = (fechado ? "NOT I" : "I") + k;
            a.tabela_c.termo(r, c) = (fechado ? "!I[" : "I[") + k + "]";
        }
    Reduzido saida;
    saida.linha_a_linha = reduz_linha_a_linha(a, p, 1);
    saida.erro = reduz(a, p);
    saida.condicao = {a.tabela_operandos.termo(1, 1), a.tabela_c.termo(1, 1)};
    return saida;
}

// Where the comparison would pass its bound the row-by-row text is never taken unchecked. Below the rung's
// own rows come rows of fresh contacts in parallel: first x1..x50 six to a row in series, then xi in series
// with yi for each i. Both readings are the same condition, but with the x before the y a decision diagram
// of it must tell apart every set of x that are on, far past the bound.
TEST(PropriedadeReducao, PastTheComparisonsBoundARungIsFoldedFromItsCircuitOrRefused) {
    const struct {
        const char* nome;
        Rung topo;
        bool recusa; // a bridge, which only the row-by-row reading folds
    } casos[] = {
        {"bridge right over its operands",
         rung_de({{"I2", "I3", "-", "I1", "-", "-"},
                  {"I4", "", "", "", "", ""},
                  {"I5", "/I1", "-", "-", "I6", ""},
                  {"/I1", "I7", "-", "", "", ""}},
                 {{1, 1}, {3, 1}, {5, 1}, {1, 2}, {5, 2}, {3, 3}}),
         true},
        {"rows that reach nothing repeat the rows that do",
         rung_de({{"-", "-", "I3", "-", "-", "-"},
                  {"I4", "-", "-", "", "", ""},
                  {"-", "I3", "", "", "", ""},
                  {"-", "I4", "", "", "", ""}},
                 {{3, 1}, {6, 2}, {2, 3}}),
         false},
    };
    constexpr int pares = 50, x = 8, y = x + pares;
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        auto g = std::make_unique<Rung>(caso.topo);
        for (int i = 0; i < pares; i += 6) {
            const int r = ++g->linhas;
            for (int c = 1; c <= 6; ++c) {
                g->tipo[c][r] = i + c <= pares ? 2 : 1;
                g->entrada[c][r] = x + i + c - 1;
            }
        }
        for (int i = 0; i < pares; ++i) {
            const int r = ++g->linhas;
            for (int c = 1; c <= 6; ++c)
                g->tipo[c][r] = c <= 2 ? 2 : 1;
            g->entrada[1][r] = x + i;
            g->entrada[2][r] = y + i;
        }
        for (int r = 1; r < g->linhas; ++r)
            g->liga[6][r] = true;
        const auto [erro, linha_a_linha, condicao] = reduz_sem_tabelas(*g);
        ASSERT_TRUE(linha_a_linha);
        if (caso.recusa) {
            ASSERT_TRUE(erro) << condicao.texto;
            EXPECT_EQ(erro->mensagem.texto,
                      "Rung da linha 1: a lógica tem operandos demais para ser verificada.");
            EXPECT_EQ(erro->linha, 1);
        } else {
            ASSERT_FALSE(erro) << erro->mensagem.texto;
            EXPECT_NE(condicao.c, linha_a_linha->c);
        }
        std::mt19937 rng(pares);
        for (double densidade : {0.05, 0.5, 0.95}) {
            std::bernoulli_distribution liga(densidade);
            std::vector<bool> v(y + pares);
            const Entradas e = [&v](int i) { return v[static_cast<std::size_t>(i)]; };
            for (int amostra = 0; amostra < 50; ++amostra) {
                for (std::size_t i = 1; i < v.size(); ++i)
                    v[i] = liga(rng);
                const bool esperado = oraculo(*g, e);
                ASSERT_EQ(Avaliador(linha_a_linha->c, e).avalia(), esperado);
                if (caso.recusa) continue;
                ASSERT_EQ(Avaliador(condicao.c, e).avalia(), esperado);
                ASSERT_EQ(Avaliador(condicao.texto, e).avalia(), esperado);
            }
        }
    }
}

// The largest rung the grid holds: every row, a contact in every condition cell, each cell on its own
// input so that no cell can stand in for another. The analysis checks operand names against the
// controller's tables, which hold far fewer; the reduction only sees terms, so each cell gets its own
// after the analysis. The truth table is far too big: inputs are sampled at several densities.
TEST(PropriedadeReducao, WidestRungMatchesTheCircuit) {
    // Rows joined at columns 3 and 6. With `cauda_morta` the last two rows are fed from the rail but
    // reach nothing, and the row above them stops at its first join. With `operandos` the contacts read
    // inputs 1..operandos in turn, and each of the two dead rows is a contact in series with its own
    // negation: the row-by-row reading joins them in, and is the circuit's condition only over the
    // operands.
    const auto largo = [](bool cauda_morta, int operandos) {
        auto g = std::make_unique<Rung>();
        g->linhas = num_linhas;
        int k = 0;
        for (int r = 1; r <= num_linhas; ++r)
            for (int c = 1; c <= 6; ++c) {
                g->tipo[c][r] = (r + c) % 5 == 0 ? 3 : 2;
                g->entrada[c][r] = operandos > 0 ? 1 + k++ % operandos : ++k;
                g->liga[c][r] = r < num_linhas && (c == 3 || c == 6);
            }
        if (cauda_morta) {
            const int r = num_linhas - 2;
            for (int c = 1; c <= 6; ++c) {
                g->liga[c][r] = c == 6;
                g->liga[c][r + 1] = c == 2;
                g->liga[c][r + 2] = false;
                if (c > 3) g->tipo[c][r] = 0;
                if (c > 2) g->tipo[c][r + 1] = g->tipo[c][r + 2] = 0;
            }
            for (int morta = r + 1; operandos > 0 && morta <= r + 2; ++morta) {
                g->tipo[1][morta] = 2;
                g->tipo[2][morta] = 3;
                g->entrada[2][morta] = g->entrada[1][morta];
            }
        }
        return g;
    };
    const struct {
        bool cauda_morta;
        int operandos;                     // 0: each contact cell on its own input
        std::optional<bool> linha_a_linha; // whether the row-by-row text stays; unset: not asked
    } casos[] = {
        {false, 0, {}},
        {true, 0, {}},
        {true, 16, true},
        {true, 17, true},
        {true, 100, true},
        // Every cell on its own operand but for the dead rows' negations.
        {true, 6 * num_linhas, true},
    };
    std::mt19937 rng(350);
    for (const auto& caso : casos) {
        SCOPED_TRACE(testing::Message()
                     << "dead rows " << caso.cauda_morta << ", operands " << caso.operandos);
        const auto g = largo(caso.cauda_morta, caso.operandos);
        const auto [erro, linha_a_linha, condicao] = reduz_sem_tabelas(*g);
        ASSERT_FALSE(erro) << erro->mensagem.texto;
        if (caso.linha_a_linha) {
            ASSERT_TRUE(linha_a_linha);
            EXPECT_EQ(condicao.texto == linha_a_linha->texto, *caso.linha_a_linha);
            EXPECT_EQ(condicao.c == linha_a_linha->c, *caso.linha_a_linha);
        }
        bool visto[2] = {};
        for (double densidade : {0.01, 0.05, 0.2, 0.5, 0.8, 0.95, 0.99}) {
            std::bernoulli_distribution liga(densidade);
            for (int amostra = 0; amostra < 20; ++amostra) {
                std::vector<bool> v(6 * num_linhas + 1);
                for (std::size_t i = 1; i < v.size(); ++i)
                    v[i] = liga(rng);
                const Entradas e = [&v](int i) { return v[static_cast<std::size_t>(i)]; };
                const bool esperado = oraculo(*g, e);
                visto[esperado] = true;
                ASSERT_EQ(Avaliador(condicao.c, e).avalia(), esperado);
                ASSERT_EQ(Avaliador(condicao.texto, e).avalia(), esperado);
            }
        }
        EXPECT_TRUE(visto[0] && visto[1]);
    }
}

// A bridge whose row-by-row text is its circuit's condition only because /I1 rules its crossing out, with
// rows of six fresh contacts in parallel under it: as many operands as the rung holds, the comparison
// still decides, and the rung keeps its text.
TEST(PropriedadeReducao, ABridgeRightOverItsOperandsKeepsItsTextWhateverItsOperandCount) {
    for (int extras = 0; extras <= 4; ++extras) {
        Rung g = rung_de({{"I2", "I3", "-", "I1", "-", "-"},
                          {"I4", "", "", "", "", ""},
                          {"I5", "/I1", "-", "-", "I6", ""},
                          {"/I1", "I7", "-", "", "", ""}},
                         {{1, 1}, {3, 1}, {5, 1}, {1, 2}, {5, 2}, {3, 3}});
        for (int r = 1; r <= g.linhas + extras - 1; ++r)
            g.liga[6][r] = true;
        for (int r = g.linhas + 1; r <= g.linhas + extras; ++r)
            for (int c = 1; c <= 6; ++c) {
                g.tipo[c][r] = 2;
                g.entrada[c][r] = 7 + 6 * (r - 5) + c;
            }
        g.linhas += extras;
        const int operandos = 7 + 6 * extras;
        SCOPED_TRACE(testing::Message() << operandos << " operands\n" << desenho(g));
        const LadderProgram p = programa(g);
        const auto linha_a_linha = reduz_linha_a_linha(analisa_rungs(p), p, 1);
        ASSERT_TRUE(linha_a_linha);
        const auto r = compila(p, 47); // a model with 100 inputs
        if (r.erro) {
            ADD_FAILURE() << r.erro->mensagem.texto;
            continue;
        }
        EXPECT_EQ(r.expressoes.expressoes_linha[1][1], linha_a_linha->texto);
        EXPECT_EQ(r.expressoes.expressoes_c[1][1], linha_a_linha->c);
        // Every value of the bridge's own inputs, beside fresh rows all off, each one all on, and at
        // random.
        std::mt19937 rng(static_cast<unsigned>(operandos));
        const unsigned frescas = ((1u << operandos) - 1) & ~0x7Fu;
        for (unsigned ponte = 0; ponte < 128; ++ponte)
            for (int amostra = -1 - extras; amostra < 8; ++amostra) {
                unsigned e = ponte | (static_cast<unsigned>(rng()) & frescas);
                if (amostra == -1) e = ponte;
                if (amostra < -1) e |= 0x3Fu << (7 + 6 * (-2 - amostra));
                const bool esperado = oraculo(g, bits(e));
                ASSERT_EQ(Avaliador(r.expressoes.expressoes_c[1][1], bits(e)).avalia(), esperado) << e;
                ASSERT_EQ(Avaliador(r.expressoes.expressoes_linha[1][1], bits(e)).avalia(), esperado) << e;
            }
    }
}
