#include "ide/compilado/lista_consultas.h"

#include "ide/common/texto.h"
#include "ide/operandos/operandos.h"

#include <array>
#include <bitset>
#include <optional>
#include <string_view>

namespace korvel::compilado {

namespace {

// Which indexes of each family occur in the program (bit n for index n).
struct Usados {
    bool entradas = false;
    bool saidas = false;
    std::bitset<max_rele + 1> rele;
    std::bitset<max_temporizador + 1> temporizador;
    std::bitset<max_contador + 1> contador;
    std::bitset<max_memoria + 1> memoria;
};

// An operand of the family read as everywhere else in the program (R05 is R5); one outside the
// family's range, or past what the poll covers, names nothing polled.
template <std::size_t N> void marca(std::bitset<N>& usados, std::optional<operandos::Operando> op) {
    if (op && static_cast<std::size_t>(op->numero) < N) usados.set(static_cast<std::size_t>(op->numero));
}

// Every memory reference M[n] in a term or caption. The formula, move and compare texts all write
// memories this way, so reading them by pattern finds each one wherever it stands.
void marca_memorias(Usados& u, std::string_view t) {
    for (std::size_t i = 0; i + 1 < t.size(); ++i) {
        if (t[i] != 'M' || t[i + 1] != '[') continue;
        const std::size_t fim = t.find(']', i + 2);
        if (fim == std::string_view::npos) return;
        marca(u.memoria, operandos::le_parametro(t.substr(i, fim + 1 - i), {operandos::TTipoOperando::M}));
        i = fim;
    }
}

// A contact, coil or block operand of family `letra`: the letter first (R12), or fifth after
// "NOT " (NOT R12). The index is everything after the letter, so R100 is R100.
template <std::size_t N>
void marca_familia(std::bitset<N>& usados, std::string_view t, operandos::TTipoOperando familia) {
    const char letra = operandos::nome(familia)[0];
    const char f = t.empty() ? '\0' : t[0];
    const char v = t.size() >= 5 ? t[4] : '\0';
    if (v == letra)
        marca(usados, operandos::le_operando(t.substr(4), {familia}));
    else if (f == letra)
        marca(usados, operandos::le_operando(t, {familia}));
}

void examina_termo(Usados& u, std::string_view t, std::string_view comp_p1, std::string_view comp_p3) {
    if (t.starts_with("COMP")) {
        marca_memorias(u, comp_p1);
        marca_memorias(u, comp_p3);
    }
    marca_memorias(u, t);

    const char f = t.empty() ? '\0' : t[0];
    const char v = t.size() >= 5 ? t[4] : '\0';
    if (f == 'I' || v == 'I') u.entradas = true;
    if (f == 'Q' || v == 'Q') u.saidas = true;

    marca_familia(u.rele, t, operandos::TTipoOperando::R);
    marca_familia(u.temporizador, t, operandos::TTipoOperando::T);
    marca_familia(u.contador, t, operandos::TTipoOperando::C);
}

std::string consulta(char a, char b, int indice) {
    return std::string{a, b, static_cast<char>(static_cast<unsigned char>(indice)), '\r'};
}

} // namespace

TListaConsultas Prepara_Depuracao(const OperandosDepuracao& operandos) {
    Usados u;
    for (int r = 1; r <= editor::num_linhas; ++r)
        for (int c = 1; c <= editor::num_colunas; ++c)
            examina_termo(u, operandos.termos(c, r), operandos.comp_p1[r], operandos.comp_p3[r]);

    // At most 2 + 100 + 40 + 60 + 250 = 452 queries: the list always ends on an empty entry.
    TListaConsultas lista;
    int k = 0;
    auto poe = [&](std::string q) { lista[++k] = std::move(q); };
    if (u.entradas) poe("VI\r");
    if (u.saidas) poe("VQ\r");
    for (int n = 1; n <= max_rele; ++n)
        if (u.rele[static_cast<std::size_t>(n)]) poe(consulta('V', 'R', n));
    for (int n = 1; n <= max_temporizador; ++n)
        if (u.temporizador[static_cast<std::size_t>(n)]) {
            poe(consulta('C', 'T', n));
            poe(consulta('T', 'A', n));
        }
    for (int n = 1; n <= max_contador; ++n)
        if (u.contador[static_cast<std::size_t>(n)]) {
            poe(consulta('C', 'C', n));
            poe(consulta('C', 'A', n));
        }
    for (int n = 1; n <= max_memoria; ++n)
        if (u.memoria[static_cast<std::size_t>(n)]) poe(consulta('R', 'M', n));
    return lista;
}

} // namespace korvel::compilado
