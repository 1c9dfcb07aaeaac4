/*
 * Checks every cell's operand and block parameters against the selected model's operand limits. It
 * reports the first reference numbered past its table, scanning rows in order and the columns
 * within each row. A model with no limits entry or no model entry is not checked at all.
 */
#include "ide/compiler/limites_modelo.h"

#include "ide/common/texto.h"
#include "ide/modelos/limites.h"
#include "ide/operandos/operandos.h"

#include <string>
#include <string_view>
#include <vector>

namespace korvel::compiler {
namespace {

using editor::Celula;
using editor::TTipoElemento;
namespace param = editor::param;
using O = operandos::TTipoOperando;
using operandos::indice_na_faixa;
using operandos::le_numero;
using operandos::le_operando;
using operandos::le_parametro;

// A contact, coil or shift-block operand ("I12", "CR3", "L2/5").
std::optional<operandos::Operando> de_operando(std::string_view t) {
    return le_operando(t, {O::I, O::Q, O::R, O::T, O::C, O::CR, O::L}, true);
}

// A block parameter ("M[7]", "CA[3]", "PTM[5]"); constants name no table.
std::optional<operandos::Operando> de_parametro(std::string_view t) {
    // "PTM[5]" and "CPM[5]" are read as M[5]. Constants yield no operand, so they are never
    // checked.
    if (t.starts_with("PT") || t.starts_with("CP")) t.remove_prefix(2);
    return le_parametro(t, {O::M, O::L, O::AT, O::CA, O::R});
}

} // namespace

std::optional<ErroCompilacao> verifica_limites_modelo(const editor::LadderProgram& programa,
                                                      int tipo_controlador) {
    const auto limites = modelos::limites_operandos(tipo_controlador);
    const auto m = modelos::modelo(tipo_controlador);
    if (!limites || !m) return std::nullopt;
    for (int r = 1; r <= editor::num_linhas; ++r) {
        for (int c = 1; c <= editor::num_colunas; ++c) {
            const Celula& cel = programa.celula(c, r);
            // Empty cells and H cells carry no operands.
            if (cel.tipo == TTipoElemento::vazio || cel.tipo == TTipoElemento::H) continue;
            std::vector<operandos::Operando> refs;
            if (auto o = de_operando(cel.operando)) refs.push_back(*o);
            for (int k = 0; k < param::quantos; ++k) {
                const std::string& t = cel.parametros[static_cast<std::size_t>(k)];
                // A shift block's preset holds the bit shifted in, so it is read as a contact
                // operand rather than a block parameter.
                if (cel.tipo == TTipoElemento::RBL && k == param::preset) {
                    if (auto o = de_operando(t)) refs.push_back(*o);
                } else if (auto p = de_parametro(t)) {
                    refs.push_back(*p);
                }
            }
            for (const operandos::Operando& ref : refs) {
                const int limite = limites->de(ref.tipo);
                // A limit of 0 leaves that family unchecked. The first reference above its limit
                // ends the scan with an error naming the row, column, model legend, the operand
                // and the highest allowed number.
                if (limite == 0 || ref.numero <= limite) continue;
                const std::string familia(ref.familia());
                return erro_em("Linha " + programa.cita_linha(r) + ", coluna " + decimal(c) +
                                   ": o controlador " + std::string(m->legenda_lista) +
                                   " não tem o operando " + familia + decimal(ref.numero) + " (vai até " +
                                   familia + decimal(limite) + ")",
                               r, c);
            }
        }
    }
    return std::nullopt;
}

} // namespace korvel::compiler
