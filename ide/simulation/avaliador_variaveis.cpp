/*
 * Gives each family and number one slot in a flat array of doubles, laid out family after family
 * in the order of tipos_familias. inicio_familias holds each family's first index, and posicao and
 * procura both add the 1-based operand number minus one to it. procura upper-cases the name before
 * the operand parser sees it. The pointers it returns point into valores_, so they last as long as
 * the object.
 */
#include "ide/simulation/avaliador_variaveis.h"

#include <functional>
#include <stdexcept>
#include <string>

namespace korvel::simulation {

namespace {

// Prefix sums of the family sizes: with sizes a, b, c the starts are 0, a, a+b. If R held 100
// operands, Q 3 would lie at 100 + 3 - 1 = 102.
constexpr std::array<int, num_familias> inicio_familias = [] {
    std::array<int, num_familias> ini{};
    int n = 0;
    for (std::size_t i = 0; i < tipos_familias.size(); ++i) {
        ini[i] = n;
        n += operandos::faixa(tipos_familias[i]).maximo;
    }
    return ini;
}();

char maiuscula(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

// contem refuses 0 and anything above the family's maximo before the index is built.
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
    // Expressions name the variables in either case.
    std::string maiusculas(nome);
    for (char& c : maiusculas)
        c = maiuscula(c);
    using O = operandos::TTipoOperando;
    const auto op = operandos::le_operando(
        maiusculas, {O::R, O::Q, O::I, O::T, O::C, O::CR, O::M, O::CA, O::AT, O::L, O::CL});
    if (!op) return nullptr;
    // The parser reports an operand type, and this search turns it back into the family's index in
    // tipos_familias; a type not in the list gives nullptr.
    for (std::size_t f = 0; f < tipos_familias.size(); ++f)
        if (tipos_familias[f] == op->tipo)
            return &valores_[static_cast<std::size_t>(inicio_familias[f] + op->numero - 1)];
    return nullptr;
}

double* VariaveisAvaliador::procura(std::string_view nome) {
    // Casts away const on a pointer into this non-const object's own array.
    return const_cast<double*>(static_cast<const VariaveisAvaliador&>(*this).procura(nome));
}

bool VariaveisAvaliador::eh_palavra_l(const double* p) const {
    const double* ini =
        &valores_[static_cast<std::size_t>(inicio_familias[static_cast<std::size_t>(Familia::L)])];
    // std::less gives a total order on pointers, so a p from outside valores_ can be compared
    // without the built-in < on unrelated pointers.
    const std::less<const double*> antes;
    // True for ini <= p < ini + maximo(L), which are exactly the L slots.
    return !antes(p, ini) && antes(p, ini + maximo(Familia::L));
}

} // namespace korvel::simulation
