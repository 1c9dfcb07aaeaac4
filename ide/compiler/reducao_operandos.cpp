#include "ide/compiler/reducao_operandos.h"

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

} // namespace

std::optional<bool> ComparaOperandos::mesma(int k, int n, const FolhasCelulas& folhas,
                                            const std::vector<DuasFormas>& termos,
                                            const ArvoreCondicao& arvore, int no, DobraCircuito& circuito) {
    // A leaf is a variable named by its C form, or that variable's negation when the form is "!" before a
    // plain operand. Any other form (an L bit, a comparison) is a variable of its own: leaves it might
    // share a value with are then only taken as unrelated, which can deny an equality but never invent one.
    variaveis_.clear();
    folhas_.clear();
    int proxima = 0;
    for (int r = k; r < k + n; ++r)
        for (int c = 1; c <= 6; ++c) {
            const int f = folhas(c, r);
            if (f == ArvoreCondicao::sempre) continue;
            std::string_view nome = termos[static_cast<std::size_t>(f)].c;
            const bool negada = nome.size() > 1 && nome[0] == '!' && operando_simples(nome.substr(1));
            if (negada) nome.remove_prefix(1);
            int v = proxima;
            if (negada || operando_simples(nome)) v = variaveis_.try_emplace(nome, proxima).first->second;
            if (v == proxima) ++proxima;
            folhas_.push_back({f, v, negada});
        }

    // Values drawn at random, 64 cases a sweep, some sweeps with most operands off and some with most
    // on: a case where the two conditions differ proves them different. The diagrams, which the budget
    // may stop, are then needed only to prove them equal.
    amostras_.resize(termos.size());
    valores_variaveis_.resize(static_cast<std::size_t>(proxima));
    std::uint64_t semente = 0x243F6A8885A308D3ull;
    const auto aleatorio = [&semente] {
        std::uint64_t z = (semente += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    };
    for (int varredura = 0; varredura < varreduras; ++varredura) {
        // Each operand is on in 1/2, 1/4, 3/4, 1/8, 7/8, 1/16 or 15/16 of the cases.
        const int juntas = 1 + (varredura + 1) / 2 % 4;
        const bool poucas = varredura % 2 == 0;
        for (auto& v : valores_variaveis_) {
            v = aleatorio();
            for (int j = 1; j < juntas; ++j)
                v = poucas ? v & aleatorio() : v | aleatorio();
        }
        for (const Folha& f : folhas_) {
            const std::uint64_t v = valores_variaveis_[static_cast<std::size_t>(f.variavel)];
            amostras_[static_cast<std::size_t>(f.folha)] = f.negada ? ~v : v;
        }
        if (arvore.avalia(no, amostras_, avaliados_) != circuito.conduz(amostras_)) return false;
    }

    diagrama_.limpa();
    celulas_.resize(termos.size());
    for (const Folha& f : folhas_)
        celulas_[static_cast<std::size_t>(f.folha)] = diagrama_.variavel(f.variavel, f.negada);
    const int linha_a_linha = arvore.diagrama(no, celulas_, diagrama_);
    const int conduz = circuito.conduz(celulas_, arvore, diagrama_);
    if (diagrama_.esgotado()) return std::nullopt;
    return linha_a_linha == conduz;
}

} // namespace korvel::compiler
