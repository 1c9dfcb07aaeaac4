/*
 * Stands in for Dialogs in tests. Each call first appends a Registro to registros. Questions then
 * take their answer from the front of respostas, and both file dialogs from the front of arquivos.
 * A test queues the answers beforehand and inspects registros afterwards.
 */
#include "tests/support/dialogos_roteiro.h"

namespace korvel::teste {

void DialogosRoteiro::mostra(const Mensagem& m, Icone icone) {
    // An explicit icon wins; Icone::nenhum records the message's own icon instead.
    registros.push_back({Tipo::mostra, m.texto, m.titulo, m.caixa, icone != Icone::nenhum ? icone : m.icone});
}

bool DialogosRoteiro::pergunta(const std::string& texto, const std::string& titulo, Icone icone) {
    registros.push_back({Tipo::pergunta, texto, titulo, TipoCaixa::pergunta, icone});
    // With nothing queued the answer is false, the No or Cancel.
    if (respostas.empty()) return false;
    const bool r = respostas.front();
    respostas.pop_front();
    return r;
}

bool DialogosRoteiro::confirma(const std::string& texto, const std::string& titulo, Icone icone) {
    registros.push_back({Tipo::confirma, texto, titulo, TipoCaixa::pergunta, icone});
    if (respostas.empty()) return false;
    const bool r = respostas.front();
    respostas.pop_front();
    return r;
}

namespace {

// An empty queue yields nullopt, and so does a queued nullopt; both read as a cancel.
std::optional<std::string> proximo(std::deque<std::optional<std::string>>& fila) {
    if (fila.empty()) return std::nullopt;
    auto r = fila.front();
    fila.pop_front();
    return r;
}

} // namespace

std::optional<std::string> DialogosRoteiro::arquivo_abrir(const std::string& pasta, const std::string& filtro,
                                                          const std::string&) {
    // The folder lands in texto and the filter in titulo; the suffix is not recorded.
    registros.push_back({Tipo::arquivo_abrir, pasta, filtro});
    return proximo(arquivos);
}

std::optional<std::string> DialogosRoteiro::arquivo_salvar(const std::string& pasta,
                                                           const std::string& filtro, const std::string&) {
    registros.push_back({Tipo::arquivo_salvar, pasta, filtro});
    return proximo(arquivos);
}

// File dialog records are left out, since their texto holds a folder.
std::vector<std::string> DialogosRoteiro::textos() const {
    std::vector<std::string> r;
    for (const auto& reg : registros)
        if (reg.tipo == Tipo::mostra || reg.tipo == Tipo::pergunta || reg.tipo == Tipo::confirma)
            r.push_back(reg.texto);
    return r;
}

} // namespace korvel::teste
