#include "ide/compiler/limites_modelo.h"

#include "firmware/limites.h"
#include "ide/common/texto.h"
#include "ide/compiler/operandos.h"

#include <string>
#include <string_view>

namespace korvel::compiler {
namespace {

using editor::Celula;
using editor::TTipoElemento;
namespace param = editor::param;

// The firmware table a family lives in; 0 when the family takes no table room (constants).
int limite_da_familia(const firmware::LimitesOperandos& l, std::string_view f) {
    if (f == "I") return l.I;
    if (f == "Q") return l.Q;
    if (f == "R") return l.R;
    if (f == "T" || f == "AT") return l.T;
    if (f == "C" || f == "CR" || f == "CA") return l.C;
    if (f == "M") return l.M;
    if (f == "L" || f == "CL") return l.L;
    return 0;
}

struct Referencia {
    std::string familia;
    int numero = 0;
};

// A contact, coil or shift-block operand ("I12", "CR3", "L2/5").
std::optional<Referencia> de_operando(std::string_view t) {
    auto o = le_operando(t, "I Q R T C CR L", true);
    if (!o) return std::nullopt;
    return Referencia{o->familia, o->numero};
}

// A block parameter ("M[7]", "CA[3]", "PTM[5]"); constants name no table.
std::optional<Referencia> de_parametro(std::string_view t) {
    if (t.starts_with("PT") || t.starts_with("CP")) t.remove_prefix(2);
    auto p = le_parametro(t, "M L AT CA R");
    if (!p) return std::nullopt;
    const auto abre = p->find('[');
    auto n = testa_inteiro(std::string_view(*p).substr(abre + 1, p->size() - abre - 2));
    if (!n) return std::nullopt;
    return Referencia{p->substr(0, abre), *n};
}

} // namespace

std::optional<ErroCompilacao> verifica_limites_modelo(const editor::LadderProgram& programa,
                                                      int tipo_controlador) {
    const auto limites = firmware::limites_operandos(tipo_controlador);
    const auto m = modelo(tipo_controlador);
    if (!limites || !m) return std::nullopt;
    for (int r = 1; r <= editor::num_linhas; ++r) {
        for (int c = 1; c <= editor::num_colunas; ++c) {
            const Celula& cel = programa.celula(c, r);
            if (cel.tipo == TTipoElemento::vazio || cel.tipo == TTipoElemento::H) continue;
            std::vector<Referencia> refs;
            if (auto o = de_operando(cel.operando)) refs.push_back(*o);
            for (int k = 0; k < param::quantos; ++k) {
                const std::string& t = cel.parametros[static_cast<std::size_t>(k)];
                if (cel.tipo == TTipoElemento::RBL && k == param::preset) {
                    if (auto o = de_operando(t)) refs.push_back(*o);
                } else if (auto p = de_parametro(t)) {
                    refs.push_back(*p);
                }
            }
            for (const Referencia& ref : refs) {
                const int limite = limite_da_familia(*limites, ref.familia);
                if (limite == 0 || ref.numero <= limite) continue;
                return erro_em("Linha " + decimal(r) + ", coluna " + decimal(c) + ": o controlador " +
                                   std::string(m->legenda_lista) + " não tem o operando " + ref.familia +
                                   decimal(ref.numero) + " (vai até " + ref.familia + decimal(limite) + ")",
                               r, c);
            }
        }
    }
    return std::nullopt;
}

} // namespace korvel::compiler
