#include "ide/compiler/reducao_operandos.h"

#include <algorithm>
#include <cstddef>

namespace korvel::compiler {

namespace {

// A plain operand in C: the family letters and a decimal index in brackets, as in I[4] or CR[12].
bool operando_simples(std::string_view c) {
    std::size_t i = 0;
    while (i < c.size() && c[i] >= 'A' && c[i] <= 'Z')
        ++i;
    if (i == 0 || i + 2 >= c.size() || c[i] != '[' || c.back() != ']') return false;
    for (++i; i + 1 < c.size(); ++i)
        if (c[i] < '0' || c[i] > '9') return false;
    return true;
}

// The six lowest variables take every value across the 64 cases of one sweep.
constexpr std::uint64_t padroes[] = {0xAAAAAAAAAAAAAAAAull, 0xCCCCCCCCCCCCCCCCull, 0xF0F0F0F0F0F0F0F0ull,
                                     0xFF00FF00FF00FF00ull, 0xFFFF0000FFFF0000ull, 0xFFFFFFFF00000000ull};
constexpr int variaveis_por_varredura = 6;

} // namespace

std::optional<bool> ComparaOperandos::mesma(int k, int n, const FolhasCelulas& folhas,
                                            const std::vector<DuasFormas>& termos,
                                            const ArvoreCondicao& arvore, int no, DobraCircuito& circuito) {
    // A leaf is a variable named by its C form, or that variable's negation when the form is "!" before a
    // plain operand. Any other form (an L bit, a comparison) is a variable of its own: leaves it might
    // share a value with are then only taken as unrelated, which can deny an equality but never invent one.
    nomes_.clear();
    folhas_.clear();
    int proprias = 0;
    for (int r = k; r < k + n; ++r)
        for (int c = 1; c <= 6; ++c) {
            const int f = folhas(c, r);
            if (f == ArvoreCondicao::sempre) continue;
            std::string_view nome = termos[static_cast<std::size_t>(f)].c;
            const bool negada = nome.size() > 1 && nome[0] == '!' && operando_simples(nome.substr(1));
            if (negada) nome.remove_prefix(1);
            int v;
            if (negada || operando_simples(nome)) {
                const auto it = std::find(nomes_.begin(), nomes_.end(), nome);
                v = static_cast<int>(it - nomes_.begin());
                if (it == nomes_.end()) nomes_.push_back(nome);
            } else {
                v = -1 - proprias++;
            }
            if (static_cast<int>(nomes_.size()) + proprias > max_variaveis) return std::nullopt;
            folhas_.push_back({f, v, negada});
        }
    const int conhecidas = static_cast<int>(nomes_.size());
    const int total = conhecidas + proprias;
    for (Folha& f : folhas_)
        if (f.variavel < 0) f.variavel = conhecidas - 1 - f.variavel;

    celulas_.resize(termos.size());
    variaveis_.resize(static_cast<std::size_t>(total));
    const int acima = std::max(0, total - variaveis_por_varredura);
    for (std::uint64_t varredura = 0; varredura < (std::uint64_t{1} << acima); ++varredura) {
        for (int v = 0; v < total; ++v) {
            const bool ligada =
                v >= variaveis_por_varredura && ((varredura >> (v - variaveis_por_varredura)) & 1u);
            variaveis_[static_cast<std::size_t>(v)] = v < variaveis_por_varredura ? padroes[v]
                                                      : ligada                    ? ~std::uint64_t{0}
                                                                                  : 0;
        }
        for (const Folha& f : folhas_) {
            const std::uint64_t valor = variaveis_[static_cast<std::size_t>(f.variavel)];
            celulas_[static_cast<std::size_t>(f.folha)] = f.negada ? ~valor : valor;
        }
        if (arvore.avalia(no, celulas_, valores_) != circuito.conduz(celulas_)) return false;
    }
    return true;
}

} // namespace korvel::compiler
