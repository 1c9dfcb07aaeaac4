/*
 * Maps each way of ending to an exit code, a log message and a box text, and keeps the one-way
 * move from not linked to linked to ended, so only the first end is recorded.
 */
#include "simulators/ddeclient/ligacao.h"

namespace korvel::simuladores {

std::string aviso_sem_servidor(std::string_view explicacao) {
    std::string m = "Servidor DDE não encontrado";
    if (!explicacao.empty()) m.append("\n").append(explicacao);
    return m;
}

Encerramento politica_fim(MotivoFim motivo, std::string_view detalhe, std::string_view explicacao) {
    const std::string d(detalhe);
    // Adds the link's account in parentheses only when there is one.
    const auto com_detalhe = [&](std::string m) { return d.empty() ? m : m + " (" + d + ")"; };
    switch (motivo) {
    case MotivoFim::fim_recebido:
    case MotivoFim::janela_fechada:
        return {motivo, 0, {}, {}};
    case MotivoFim::sem_servidor:
        // The message keeps the link's account for the log; the box text drops it and adds the
        // folder explanation instead.
        return {motivo, 1, com_detalhe(aviso_sem_servidor()), aviso_sem_servidor(explicacao)};
    case MotivoFim::conexao_perdida:
        return {motivo, 1, com_detalhe("A ligação com o Korvel1 caiu"), {}};
    case MotivoFim::poke_falhou:
        return {motivo, 1, com_detalhe("Não foi possível enviar uma entrada ao Korvel1"), {}};
    case MotivoFim::figura_ausente:
        return {motivo, 1, "Arquivo de figura não encontrado: " + d, {}};
    case MotivoFim::figura_danificada:
        return {motivo, 1, "Arquivo de figura danificado: " + d, {}};
    }
    // Reached only for a value outside the listed enumerators.
    return {motivo, 1, d, {}};
}

bool CicloLigacao::liga() {
    if (estado_ != EstadoLigacao::nao_ligado) return false;
    estado_ = EstadoLigacao::ligado;
    return true;
}

bool CicloLigacao::encerra(MotivoFim motivo, std::string_view detalhe, std::string_view explicacao) {
    // A later end returns false and leaves the first Encerramento as it was.
    if (estado_ == EstadoLigacao::encerrado) return false;
    estado_ = EstadoLigacao::encerrado;
    fim_ = politica_fim(motivo, detalhe, explicacao);
    return true;
}

} // namespace korvel::simuladores
