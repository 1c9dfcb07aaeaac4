/*
 * Parses field texts into 32-bit integers and keeps the 250 field texts, turning each text change
 * into a store into mem_m. escreve_campo, escreve_valor and zera_campos all go through muda_texto.
 * muda_texto skips an equal text, notifies the observer, then runs mint_change. mint_change either
 * stores the parsed value or empties the field. The messages gathered along the way are returned
 * in order.
 */
#include "ide/simulation/monitor_memorias.h"

#include "ide/common/texto.h"

#include <limits>
#include <stdexcept>

namespace korvel::simulation {

std::optional<std::int32_t> inteiro_do_campo(std::string_view texto) {
    bool negativo = false;
    if (!texto.empty() && (texto.front() == '-' || texto.front() == '+')) {
        negativo = texto.front() == '-';
        texto.remove_prefix(1);
    }
    // A lone sign or an empty text is no integer.
    if (texto.empty()) return std::nullopt;
    std::int64_t v = 0;
    for (char c : texto) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
        // Checked after each digit, so the 64-bit accumulator cannot overflow. The bound is max +
        // 1 so that "-2147483648" passes here; an unsigned "2147483648" is then refused by the
        // range test below.
        if (v > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) return std::nullopt;
    }
    if (negativo) v = -v;
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(v);
}

MonitorMemorias::MonitorMemorias(TabelasSimulacao& tabelas, std::function<bool()> depuracao_ativa)
    : tabelas_(tabelas), depuracao_ativa_(std::move(depuracao_ativa)) {
    // The fields start at "0" before the handler is attached: creating them stores nothing.
    campos_.fill("0");
}

std::string MonitorMemorias::nome_campo(int n) {
    return "Mint" + decimal(n);
}

const std::string& MonitorMemorias::campo(int n) const {
    if (!contem(n)) throw std::out_of_range("campo do monitor de memórias fora da faixa");
    return campos_[static_cast<std::size_t>(n - 1)];
}

std::vector<Mensagem> MonitorMemorias::escreve_campo(int n, std::string_view texto) {
    if (!contem(n)) throw std::out_of_range("campo do monitor de memórias fora da faixa");
    std::vector<Mensagem> mensagens;
    muda_texto(n, texto, mensagens);
    return mensagens;
}

std::vector<Mensagem> MonitorMemorias::escreve_valor(int n, std::int64_t v) {
    return escreve_campo(n, decimal(v));
}

std::vector<Mensagem> MonitorMemorias::zera_campos() {
    std::vector<Mensagem> mensagens;
    // A field that already shows "0" runs nothing, so its memory keeps its value.
    for (int n = 1; n <= num_campos_mint; ++n)
        muda_texto(n, "0", mensagens);
    return mensagens;
}

void MonitorMemorias::muda_texto(int n, std::string_view texto, std::vector<Mensagem>& mensagens) {
    std::string& campo = campos_[static_cast<std::size_t>(n - 1)];
    if (campo == texto) return;
    campo.clear(); // clear + append: g++ 12 warns falsely on assign here
    campo.append(texto);
    // The observer sees the new text before mem_m is stored.
    if (ao_mudar_) ao_mudar_(n);
    mint_change(n, mensagens);
}

void MonitorMemorias::mint_change(int n, std::vector<Mensagem>& mensagens) {
    // While debugging, the text still changes but mem_m is left alone.
    if (depuracao_ativa_ && depuracao_ativa_()) return;
    // The nested empty-text change recurses only once, because its own muda_texto finds the field
    // already empty. Example "abc": the field becomes "", the nested mint_change pushes the
    // warning, then this one pushes it again, and mem_m keeps its old value.
    if (const auto v = inteiro_do_campo(campos_[static_cast<std::size_t>(n - 1)])) {
        tabelas_.mem_m[n] = *v;
        return;
    }
    // Emptying the field is a change of its own, which reports the empty text too: a bad
    // non-empty text therefore shows the message twice, as the window always has.
    muda_texto(n, "", mensagens);
    mensagens.push_back(Mensagem{mensagem_inteiro_invalido, "", TipoCaixa::aviso});
}

} // namespace korvel::simulation
