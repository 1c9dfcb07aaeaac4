/*
 * Parses, builds, prints, compares and evaluates rung conditions kept as an append-only array of
 * nodes in which each node names earlier nodes by index, with `sempre` (-1) standing for a wire
 * that has no node. `Leitor` reads a reduction's marked text into such a tree, and `escreve`
 * prints a tree back in both forms. `substitui_marcas` swaps marks for terms straight from the
 * text, building no tree. `mesma` runs `passos` first on the first tree with `fixa` set, to number
 * its cells, and then on the second tree within the same generation. `avalia` and `diagrama`
 * evaluate a tree bit-parallel or into a decision diagram.
 */
#include "ide/compiler/condicao_celulas.h"

#include "ide/common/texto.h"
#include "ide/editor/programa.h"

#include <algorithm>
#include <cstddef>

namespace korvel::compiler {

namespace {

// The spaces belong to the operators: `Leitor` and `substitui_marcas` match these exact strings.
constexpr std::string_view e_texto = " AND ", ou_texto = " OR ", e_c = " & ", ou_c = " | ";

} // namespace

// Children are always built before the node that joins them, so every node's parts have smaller
// indices; `avalia` relies on this.
int ArvoreCondicao::junta(Tipo t, int a, int b) {
    nos_.push_back({t, a, b});
    return static_cast<int>(nos_.size()) - 1;
}

int ArvoreCondicao::folha(int celula) {
    return junta(Tipo::celula, celula, 0);
}

int ArvoreCondicao::serie(int a, int b) {
    // For example, serie(sempre, 5) returns 5 and appends no node.
    if (a == sempre) return b;
    if (b == sempre) return a;
    return junta(Tipo::e, a, b);
}

int ArvoreCondicao::paralelo(int a, int b) {
    // A wire beside anything bypasses it, so the result is a wire and no node is built.
    if (a == sempre || b == sempre) return sempre;
    return junta(Tipo::ou, a, b);
}

void ArvoreCondicao::escreve(int no, const std::vector<DuasFormas>& termos, DuasFormas& saida) const {
    const No& n = nos_[static_cast<std::size_t>(no)];
    if (n.tipo == Tipo::celula) {
        const DuasFormas& t = termos[static_cast<std::size_t>(n.a)];
        saida.texto += t.texto;
        saida.c += t.c;
        return;
    }
    saida.texto += '(';
    saida.c += '(';
    escreve(n.a, termos, saida);
    saida.texto += n.tipo == Tipo::e ? e_texto : ou_texto;
    saida.c += n.tipo == Tipo::e ? e_c : ou_c;
    escreve(n.b, termos, saida);
    saida.texto += ')';
    saida.c += ')';
}

DuasFormas ArvoreCondicao::escreve(int no, const std::vector<DuasFormas>& termos) const {
    // A wire has no node to index, so it is answered here.
    if (no == sempre) return {"1", "1"};
    DuasFormas saida;
    escreve(no, termos, saida);
    return saida;
}

// A run of nested nodes of one type counts as one step, reported only at its topmost node as the
// span of first-tree places it covers. For example, first tree ((@0 AND @1) AND @2) numbers @0,
// @1, @2 as 0, 1, 2 and yields {0, 2, e}. Second tree (@2 AND (@0 AND @1)) also spans 0..2 at its
// root, and its inner AND has an AND parent, so it yields the same step.
bool ArvoreCondicao::passos(int raiz, bool fixa, std::vector<Passo>& saida) {
    saida.clear();
    // Preorder, noting each node's parent step.
    ordem_.clear();
    pilha_.assign(1, raiz);
    // The scratch arrays only grow, so they keep enough room for every node index across calls.
    if (tipo_pai_.size() < nos_.size()) {
        tipo_pai_.resize(nos_.size());
        menor_.resize(nos_.size());
        maior_.resize(nos_.size());
        folhas_.resize(nos_.size());
    }
    // The root gets a parent type no inner node has, so it always reports its step.
    tipo_pai_[static_cast<std::size_t>(raiz)] = Tipo::celula;
    while (!pilha_.empty()) {
        const int v = pilha_.back();
        pilha_.pop_back();
        ordem_.push_back(v);
        const No& n = nos_[static_cast<std::size_t>(v)];
        if (n.tipo == Tipo::celula) continue;
        tipo_pai_[static_cast<std::size_t>(n.a)] = tipo_pai_[static_cast<std::size_t>(n.b)] = n.tipo;
        // b is pushed before a so a is popped first, giving a left-to-right preorder.
        pilha_.push_back(n.b);
        pilha_.push_back(n.a);
    }
    // The first tree's cells take their places in its own order; the second's must stand there too.
    int proximo = 0;
    for (int v : ordem_) {
        const No& n = nos_[static_cast<std::size_t>(v)];
        if (n.tipo != Tipo::celula) continue;
        const auto celula = static_cast<std::size_t>(n.a);
        if (celula >= lugar_.size()) {
            lugar_.resize(celula + 1);
            marca_lugar_.resize(celula + 1, 0);
        }
        if (fixa) {
            // This generation already numbered this cell in the first tree, so the cell stands
            // there twice.
            if (marca_lugar_[celula] == geracao_) return false;
            marca_lugar_[celula] = geracao_;
            lugar_[celula] = proximo++;
        } else {
            // -geracao_ marks a cell already met in the second tree.
            if (marca_lugar_[celula] != geracao_) return false;
            marca_lugar_[celula] = -geracao_;
        }
        const auto i = static_cast<std::size_t>(v);
        menor_[i] = maior_[i] = lugar_[celula];
        folhas_[i] = 1;
    }
    // Reverse preorder reaches both children before their parent, so their spans are ready.
    for (auto it = ordem_.rbegin(); it != ordem_.rend(); ++it) {
        const auto i = static_cast<std::size_t>(*it);
        const No& n = nos_[i];
        if (n.tipo == Tipo::celula) continue;
        const auto a = static_cast<std::size_t>(n.a), b = static_cast<std::size_t>(n.b);
        menor_[i] = std::min(menor_[a], menor_[b]);
        maior_[i] = std::max(maior_[a], maior_[b]);
        folhas_[i] = folhas_[a] + folhas_[b];
        if (tipo_pai_[i] == n.tipo) continue;
        // With each cell present once, a step's leaves are adjacent only when their count equals
        // the width of their span, e.g. 3 leaves over places 0..2.
        if (folhas_[i] != maior_[i] - menor_[i] + 1) return false;
        saida.push_back({menor_[i], maior_[i], n.tipo});
    }
    // No duplicates and no unknown cells are allowed, so an equal count means the second tree uses
    // exactly the first tree's cells.
    if (!fixa && folhas_[static_cast<std::size_t>(raiz)] != celulas_a_) return false;
    if (fixa) celulas_a_ = proximo;
    // Sorting makes the comparison in `mesma` independent of the order in which steps were found.
    std::sort(saida.begin(), saida.end());
    return true;
}

bool ArvoreCondicao::mesma(int a, int b) {
    if (a == sempre || b == sempre) return a == b;
    // A fresh generation voids older marks in `marca_lugar_` without clearing it.
    ++geracao_;
    return passos(a, true, passos_a_) && passos(b, false, passos_b_) && passos_a_ == passos_b_;
}

std::uint64_t ArvoreCondicao::avalia(int no, const std::vector<std::uint64_t>& celulas,
                                     std::vector<std::uint64_t>& valores) const {
    // A wire conducts in all 64 cases.
    if (no == sempre) return ~std::uint64_t{0};
    // A node's parts are always built before it.
    const auto fim = static_cast<std::size_t>(no) + 1;
    // Every node up to `no` is evaluated in index order, whether or not it lies under `no`.
    valores.resize(fim);
    for (std::size_t i = 0; i < fim; ++i) {
        const No& n = nos_[i];
        const auto a = static_cast<std::size_t>(n.a), b = static_cast<std::size_t>(n.b);
        valores[i] = n.tipo == Tipo::celula ? celulas[a]
                     : n.tipo == Tipo::e    ? valores[a] & valores[b]
                                            : valores[a] | valores[b];
    }
    return valores[fim - 1];
}

int ArvoreCondicao::diagrama(int no, const std::vector<int>& celulas, DiagramaDecisao& d) const {
    if (no == sempre) return DiagramaDecisao::verdadeiro;
    const No& n = nos_[static_cast<std::size_t>(no)];
    if (n.tipo == Tipo::celula) return celulas[static_cast<std::size_t>(n.a)];
    // A series inside a series, or a parallel inside a parallel, is one step, its parts joined at once.
    std::vector<int> partes, pilha{n.a, n.b};
    while (!pilha.empty()) {
        const int v = pilha.back();
        pilha.pop_back();
        const No& parte = nos_[static_cast<std::size_t>(v)];
        if (parte.tipo == n.tipo) {
            pilha.push_back(parte.b);
            pilha.push_back(parte.a);
        } else {
            partes.push_back(diagrama(v, celulas, d));
        }
    }
    return n.tipo == Tipo::e ? d.e(partes) : d.ou(partes);
}

FolhasCelulas::FolhasCelulas()
    : v_(static_cast<std::size_t>(editor::num_linhas + 1) * 6, ArvoreCondicao::sempre) {}

std::string marca_celula(int celula) {
    // For example, cell 12 gives "@12".
    return "@" + decimal(celula);
}

namespace {

class Leitor {
public:
    Leitor(std::string_view s, ArvoreCondicao& arvore) : s_(s), arvore_(arvore) {}

    std::optional<int> le() {
        const auto no = termo();
        // Any text left after a whole term rejects the input.
        if (!no || i_ != s_.size()) return std::nullopt;
        return no;
    }

private:
    bool aceita(std::string_view t) {
        if (s_.substr(i_, t.size()) != t) return false;
        i_ += t.size();
        return true;
    }
    std::optional<int> termo() {
        if (aceita("@")) {
            int celula = 0;
            const std::size_t inicio = i_;
            while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9')
                celula = celula * 10 + (s_[i_++] - '0');
            // An "@" with no digits after it is not a mark.
            if (i_ == inicio) return std::nullopt;
            return arvore_.folha(celula);
        }
        if (!aceita("(")) return std::nullopt;
        auto no = termo();
        if (!no) return std::nullopt;
        // `op` keeps the group's first operator, so a group that mixes AND and OR, such as "(@0
        // AND @1 OR @2)", fails at the OR.
        enum { nenhum, e, ou } op = nenhum;
        while (!aceita(")")) {
            const bool serie = aceita(e_texto);
            if (!serie && !aceita(ou_texto)) return std::nullopt;
            if (op == (serie ? ou : e)) return std::nullopt;
            op = serie ? e : ou;
            const auto outro = termo();
            if (!outro) return std::nullopt;
            no = serie ? arvore_.serie(*no, *outro) : arvore_.paralelo(*no, *outro);
        }
        return no;
    }

    std::string_view s_;
    std::size_t i_ = 0;
    ArvoreCondicao& arvore_;
};

} // namespace

std::optional<int> le_condicao(std::string_view marcado, ArvoreCondicao& arvore) {
    // "v" means the reduction left nothing, which reads as a wire.
    if (marcado == "v") return ArvoreCondicao::sempre;
    return Leitor(marcado, arvore).le();
}

DuasFormas substitui_marcas(std::string_view s, const std::vector<DuasFormas>& termos) {
    DuasFormas saida;
    saida.texto.reserve(2 * s.size());
    saida.c.reserve(2 * s.size());
    for (std::size_t i = 0; i < s.size();) {
        if (s[i] == '@') {
            std::size_t celula = 0;
            while (++i < s.size() && s[i] >= '0' && s[i] <= '9')
                celula = celula * 10 + static_cast<std::size_t>(s[i] - '0');
            // The mark's number indexes `termos` directly.
            saida.texto += termos[celula].texto;
            saida.c += termos[celula].c;
        } else if (s.substr(i, e_texto.size()) == e_texto) {
            saida.texto += e_texto;
            saida.c += e_c;
            i += e_texto.size();
        } else if (s.substr(i, ou_texto.size()) == ou_texto) {
            saida.texto += ou_texto;
            saida.c += ou_c;
            i += ou_texto.size();
        } else {
            // Parentheses, up to the next mark or operator.
            const std::size_t fim = std::min(s.find_first_of("@ ", i + 1), s.size());
            saida.texto.append(s.substr(i, fim - i));
            saida.c.append(s.substr(i, fim - i));
            i = fim;
        }
    }
    return saida;
}

} // namespace korvel::compiler
