#include "ide/editor/forcamento.h"

namespace korvel::editor {

std::optional<operandos::Operando> bit_a_forcar(const Celula& celula) {
    if (celula.tipo == TTipoElemento::vazio || !tem_rotulo_operando(celula.tipo)) return std::nullopt;
    using O = operandos::TTipoOperando;
    return operandos::le_operando(celula.operando, {O::R, O::I});
}

} // namespace korvel::editor
