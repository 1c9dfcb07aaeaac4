/*
 * Maps each element kind to its mnemonic and glyph through a table indexed by the enumerator's
 * value, and answers questions about kinds. Several predicates test ranges of enumerator values,
 * so they follow the order in which the table lists the kinds.
 */
#include "ide/editor/elementos.h"

#include <array>

namespace korvel::editor {
namespace {

struct Dados {
    std::string_view mnemonico;
    char glifo;
};

// Entries must stay in enumerator order, since mnemonico and glifo index this table by the kind's
// value.
constexpr std::array<Dados, num_tipos> dados = {{
    {"v", '\0'},    {"H", 'l'},   {"NA", 'a'},   {"NF", 'n'},   {"B", 'b'},      {"TON", 't'},
    {"CNT", 'c'},   {"S", 's'},   {"RE", 'r'},   {"RBL", 'x'},  {"v", '\0'},     {"MENU", 'i'},
    {"COMP", 'j'},  {"MAT", 'o'}, {"FMAT", 'l'}, {"MOV", 'm'},  {"MOVI", 'p'},   {"FMATU", 'o'},
}};

} // namespace

std::string_view mnemonico(TTipoElemento t) { return dados[static_cast<std::size_t>(t)].mnemonico; }

std::optional<TTipoElemento> tipo_por_mnemonico(std::string_view m) {
    // Both the empty text and "v" read back as an empty cell. The loop skips AIN, so no mnemonic
    // maps to it, and an unknown mnemonic gives nullopt.
    if (m.empty() || m == "v") return TTipoElemento::vazio;
    for (int i = 1; i < num_tipos; ++i)
        if (i != indice(TTipoElemento::AIN) && dados[static_cast<std::size_t>(i)].mnemonico == m)
            return static_cast<TTipoElemento>(i);
    return std::nullopt;
}

char glifo(TTipoElemento t) { return dados[static_cast<std::size_t>(t)].glifo; }

bool tem_rotulo_operando(TTipoElemento t) {
    switch (t) {
    case TTipoElemento::vazio:
    case TTipoElemento::H:
    case TTipoElemento::AIN:
        return false;
    default:
        return true;
    }
}

bool operando_visivel(TTipoElemento t) {
    const int i = indice(t);
    return i >= indice(TTipoElemento::NA) && i <= indice(TTipoElemento::RBL);
}

bool marcador_circular(TTipoElemento t) {
    return t == TTipoElemento::B || t == TTipoElemento::S || t == TTipoElemento::RE;
}

bool tem_marcador(TTipoElemento t) {
    const int i = indice(t);
    // In the table's order, NA through RE also covers TON and CNT.
    return i >= indice(TTipoElemento::NA) && i <= indice(TTipoElemento::RE);
}

bool tipo_saida(TTipoElemento t) {
    switch (t) {
    case TTipoElemento::B:
    case TTipoElemento::TON:
    case TTipoElemento::CNT:
    case TTipoElemento::S:
    case TTipoElemento::RE:
    case TTipoElemento::MOV:
    case TTipoElemento::MOVI:
    case TTipoElemento::FMATU:
        return true;
    default:
        return false;
    }
}

} // namespace korvel::editor
