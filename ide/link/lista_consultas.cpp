#include "ide/link/lista_consultas.h"

#include "ide/common/texto.h"

#include <array>
#include <bitset>
#include <string_view>

namespace korvel::link {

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

// An index written in decimal digits only; leading zeros mean the same number, as everywhere else
// in the program (R05 is R5). Anything else, or a number outside 1..maximo, names nothing polled.
template <std::size_t N> void marca(std::bitset<N>& usados, std::string_view texto) {
    const auto n = testa_inteiro(texto);
    if (n && *n >= 1 && static_cast<std::size_t>(*n) < N) usados.set(static_cast<std::size_t>(*n));
}

// Every memory reference M[n] in a term or caption. The formula, move and compare texts all write
// memories this way, so reading them by pattern finds each one wherever it stands.
void marca_memorias(Usados& u, std::string_view t) {
    for (std::size_t i = 0; i + 1 < t.size(); ++i) {
        if (t[i] != 'M' || t[i + 1] != '[') continue;
        const std::size_t fim = t.find(']', i + 2);
        if (fim == std::string_view::npos) return;
        marca(u.memoria, t.substr(i + 2, fim - (i + 2)));
        i = fim;
    }
}

// A contact, coil or block operand of family `letra`: the letter first (R12), or fifth after
// "NOT " (NOT R12). The index is everything after the letter, so R100 is R100.
template <std::size_t N> void marca_familia(std::bitset<N>& usados, std::string_view t, char letra) {
    const char f = t.empty() ? '\0' : t[0];
    const char v = t.size() >= 5 ? t[4] : '\0';
    if (v == letra)
        marca(usados, t.substr(5));
    else if (f == letra)
        marca(usados, t.substr(1));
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

    marca_familia(u.rele, t, 'R');
    marca_familia(u.temporizador, t, 'T');
    marca_familia(u.contador, t, 'C');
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

} // namespace korvel::link
