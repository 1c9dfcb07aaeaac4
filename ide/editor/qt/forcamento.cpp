#include "ide/editor/qt/forcamento.h"

#include "ide/common/texto.h"

namespace korvel::editor {

bool forca_bit(const Celula& celula, simulation::TabelasSimulacao& tabelas) {
    if (celula.tipo == TTipoElemento::vazio || !tem_rotulo_operando(celula.tipo)) return false;
    const std::string& op = celula.operando;
    if (op.empty() || (op[0] != 'R' && op[0] != 'I')) return false;
    const auto n = testa_inteiro(trecho(op, 2, 6));
    if (!n || *n < 1 || *n > simulation::num_variaveis) return false;
    auto& bits = op[0] == 'R' ? tabelas.bits_r : tabelas.bits_i;
    // Inverted in place, so forcing the same cell twice restores the bit.
    bits[*n] = !bits[*n];
    return true;
}

} // namespace korvel::editor
