/*
 * Copies the live debug tables onto the on-screen ladder view. It walks every cell of the grid.
 * The operand's first letter selects the table, the number after that letter gives the index, and
 * the cell's element type decides whether the cell's marker is written. A TON timer or a counter
 * in the last column also copies its accumulated value into the simulation tables and shows it as
 * text on its row. apaga_marcadores_depuracao clears the markers of the contact and coil types
 * that the copy can set.
 */
#include "ide/link/vista_depuracao.h"

#include "ide/common/texto.h"

#include <optional>
#include <string>

namespace korvel::link {

using editor::TTipoElemento;

namespace {

// The number written in the caption from character `de` (1-based), at most five characters; nothing
// when they are not all decimal digits.
std::optional<int> numero(const std::string& s, int de) {
    // For example, operand "T5" read from character 2 gives 5.
    const std::string_view t = trecho(s, de, de + 4);
    if (auto v = testa_inteiro(t)) return *v;
    return std::nullopt;
}

template <typename T, int N> int valor(const Tabela1<T, N>& tabela, std::optional<int> k) {
    // A missing number, or one the table does not contain, reads as 0, so the marker is turned off
    // rather than left as it was.
    return k && Tabela1<T, N>::contem(*k) ? static_cast<int>(tabela[*k]) : 0;
}

bool em(TTipoElemento t, std::initializer_list<TTipoElemento> tipos) {
    for (TTipoElemento x : tipos)
        if (x == t) return true;
    return false;
}

constexpr auto contatos = {TTipoElemento::NA, TTipoElemento::NF};
constexpr auto contatos_bobinas = {TTipoElemento::NA, TTipoElemento::NF, TTipoElemento::B, TTipoElemento::S,
                                   TTipoElemento::RE};
constexpr auto contatos_bobina = {TTipoElemento::NA, TTipoElemento::NF, TTipoElemento::B};

} // namespace

void Depurador_TempoReal(const editor::LadderProgram& programa, const TabelasDepuracao& t,
                         editor::LiveView& vista, simulation::TabelasSimulacao& sim) {
    for (int r = 1; r <= editor::num_linhas; ++r)
        for (int c = 1; c <= editor::num_colunas; ++c) {
            const editor::Celula& cel = programa.celula(c, r);
            // Skipping cells with no operand also makes the s[0] below safe.
            if (cel.tipo == TTipoElemento::vazio || cel.tipo == TTipoElemento::H || cel.operando.empty())
                continue;
            const std::string& s = cel.operando;
            // A marker is written only for the listed element types; other element types carrying
            // the same operand keep their marker untouched.
            auto marca = [&](std::initializer_list<TTipoElemento> tipos, int v) {
                if (em(cel.tipo, tipos)) vista.marcador(c, r) = v != 0;
            };
            switch (s[0]) {
            case 'R':
                marca(contatos_bobinas, valor(t.estado_R, numero(s, 2)));
                break;
            case 'T': {
                marca(contatos, valor(t.estado_T, numero(s, 2)));
                // Only a TON cell in the last column has its accumulator shown, with the index
                // checked against both the live table and the simulation table.
                if (cel.tipo == TTipoElemento::TON && c == editor::num_colunas) {
                    const auto k = numero(s, 2);
                    if (k && decltype(t.valor_TA)::contem(*k) && decltype(sim.acum_t)::contem(*k)) {
                        sim.acum_t[*k] = t.valor_TA[*k];
                        vista.texto_at[r] = "AT " + decimal(sim.acum_t[*k]);
                    }
                }
                break;
            }
            case 'I':
                marca(contatos, valor(t.estado_I, numero(s, 2)));
                break;
            case 'Q':
                marca(contatos_bobinas, valor(t.estado_Q, numero(s, 2)));
                break;
            case 'C':
                // "CR" operands take their number from character 3, for example "CR3" reads C3.
                // Operands starting "CO" are skipped entirely, and any other "C" operand reads
                // from character 2.
                if (s.size() >= 2 && s[1] == 'R') {
                    marca(contatos_bobina, valor(t.estado_C, numero(s, 3)));
                } else if (s.size() < 2 || s[1] != 'O') {
                    marca(contatos_bobina, valor(t.estado_C, numero(s, 2)));
                    if (c == editor::num_colunas) {
                        const auto k = numero(s, 2);
                        if (k && decltype(t.valor_CA)::contem(*k) && decltype(sim.acum_c)::contem(*k)) {
                            sim.acum_c[*k] = t.valor_CA[*k];
                            vista.texto_ca[r] = "CA " + decimal(sim.acum_c[*k]);
                        }
                    }
                }
                break;
            default:
                break;
            }
        }
}

// Every cell of those types is cleared, whatever its operand.
void apaga_marcadores_depuracao(const editor::LadderProgram& programa, editor::LiveView& vista) {
    for (int r = 1; r <= editor::num_linhas; ++r)
        for (int c = 1; c <= editor::num_colunas; ++c)
            if (em(programa.celula(c, r).tipo, contatos_bobinas)) vista.marcador(c, r) = false;
}

} // namespace korvel::link
