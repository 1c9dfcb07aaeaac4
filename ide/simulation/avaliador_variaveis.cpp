#include "ide/simulation/avaliador_variaveis.h"

#include <functional>
#include <stdexcept>

namespace korvel::simulation {

namespace {

constexpr std::array<int, num_familias> inicio_familias = [] {
    std::array<int, num_familias> ini{};
    int n = 0;
    for (std::size_t i = 0; i < faixas_familias.size(); ++i) {
        ini[i] = n;
        n += faixas_familias[i].maximo;
    }
    return ini;
}();

char maiuscula(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
bool letra(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool digito(char c) {
    return c >= '0' && c <= '9';
}

bool mesmo_nome(std::string_view a, std::string_view maiusculas) {
    if (a.size() != maiusculas.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (maiuscula(a[i]) != maiusculas[i]) return false;
    return true;
}

} // namespace

std::size_t VariaveisAvaliador::posicao(Familia f, int n) {
    if (!contem(f, n)) throw std::out_of_range("variável do avaliador fora da faixa");
    return static_cast<std::size_t>(inicio_familias[static_cast<std::size_t>(f)] + n - 1);
}

double& VariaveisAvaliador::operator()(Familia f, int n) {
    return valores_[posicao(f, n)];
}
double VariaveisAvaliador::operator()(Familia f, int n) const {
    return valores_[posicao(f, n)];
}

const double* VariaveisAvaliador::procura(std::string_view nome) const {
    std::size_t i = 0;
    while (i < nome.size() && letra(nome[i]))
        ++i;
    const std::string_view letras = nome.substr(0, i);
    const std::string_view numero = nome.substr(i);
    if (letras.empty() || numero.empty()) return nullptr;
    int n = 0;
    for (char c : numero) {
        if (!digito(c)) return nullptr;
        n = n * 10 + (c - '0');
        if (n > 100000) return nullptr; // far beyond every family; stops overflow on long digit runs
    }
    for (std::size_t f = 0; f < faixas_familias.size(); ++f) {
        if (!mesmo_nome(letras, faixas_familias[f].nome)) continue;
        if (n < 1 || n > faixas_familias[f].maximo) return nullptr;
        return &valores_[static_cast<std::size_t>(inicio_familias[f] + n - 1)];
    }
    return nullptr;
}

double* VariaveisAvaliador::procura(std::string_view nome) {
    return const_cast<double*>(static_cast<const VariaveisAvaliador&>(*this).procura(nome));
}

bool VariaveisAvaliador::eh_palavra_l(const double* p) const {
    const double* ini =
        &valores_[static_cast<std::size_t>(inicio_familias[static_cast<std::size_t>(Familia::L)])];
    const std::less<const double*> antes;
    return !antes(p, ini) && antes(p, ini + maximo(Familia::L));
}

} // namespace korvel::simulation
