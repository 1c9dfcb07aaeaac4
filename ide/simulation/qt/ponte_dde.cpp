/*
 * Connects the simulation tables and the memory monitor to a ponte::Servidor. The constructor
 * creates the output item and one item per value name, and every value poke goes through
 * aplica_poke. tabelas_mudaram lets the window repaint after a change. inicia turns a start
 * failure into a notice, except a folder failure, which is kept for aviso_ao_ligar while the
 * service stays down.
 */
#include "ide/simulation/qt/ponte_dde.h"

#include <QtGlobal>

namespace korvel::simulation::qt {

PonteDde::PonteDde(TabelasSimulacao& tabelas, MonitorMemorias& monitor, ponte::OpcoesServidor opcoes,
                   QObject* parent)
    : QObject(parent), tabelas_(tabelas), monitor_(monitor),
      servidor_(std::make_unique<ponte::Servidor>(servico_dde, topico_dde, std::move(opcoes), this)) {
    servidor_->cria_item(item_enviadde);
    // One handler serves every value item; it captures this, and the server that calls it is owned
    // by servidor_.
    const auto tratador = [this](const std::string& item, const std::string& texto) {
        trata_poke(item, texto);
    };
    for (const auto& nome : nomes_itens_valor())
        servidor_->cria_item(nome, texto_inicial_item, tratador);
}

PonteDde::~PonteDde() = default;

std::optional<Mensagem> PonteDde::inicia() {
    // Cleared first so that a folder notice from an earlier try does not survive a successful
    // start.
    aviso_pasta_.reset();
    const auto erro = servidor_->inicia();
    if (!erro) return std::nullopt;
    // A folder failure is logged and kept instead of returned, so it is told at each switch-on of
    // the simulation rather than at start.
    if (erro->pasta) {
        qWarning("ponte: %s", erro->mensagem.c_str());
        aviso_pasta_ = Mensagem{ponte::explica_pasta(*erro->pasta), {}, TipoCaixa::aviso};
        return std::nullopt;
    }
    std::string texto = erro->mensagem;
    if (erro->tipo == ponte::ErroPonte::Tipo::ja_em_execucao)
        texto += "\nEste Korvel1 continua sem a ligação com os simuladores.";
    else
        texto = "Não foi possível abrir a ligação com os simuladores: " + texto +
                "\nEste Korvel1 continua sem ela.";
    return Mensagem{texto, {}, TipoCaixa::aviso};
}

void PonteDde::publica(std::string_view texto) {
    // Only an oversized text fails, and the output text is a few hundred bytes.
    if (!servidor_->define_texto(item_enviadde, std::string(texto)))
        qWarning("ponte: texto de enviadde não publicado (%zu bytes)", texto.size());
}

std::optional<Mensagem> PonteDde::aviso_ao_ligar() const {
    // Once the service runs, the kept folder notice no longer applies.
    if (servidor_->ativo()) return std::nullopt;
    return aviso_pasta_;
}

void PonteDde::encerra() {
    // Published while the service is still up, so the connected clients receive "fim" before it
    // goes away.
    publica(texto_fim);
    servidor_->encerra();
}

void PonteDde::trata_poke(const std::string& item, const std::string& texto) {
    const ResultadoPoke r = aplica_poke(item, texto, tabelas_, monitor_);
    switch (r.efeito) {
    case EfeitoPoke::bit_mudou:
    case EfeitoPoke::memoria:
        emit tabelas_mudaram();
        break;
    case EfeitoPoke::nao_inteiro:
        // Kept as the item's text, as DDE does; the memory stays as it was.
        qWarning("ponte: \"%s\" em %s não é um inteiro; a memória não muda", texto.c_str(), item.c_str());
        break;
    case EfeitoPoke::nenhum:
    case EfeitoPoke::ignorado:
    case EfeitoPoke::item_invalido:
        break;
    }
    for (const auto& m : r.mensagens)
        qWarning("ponte: %s", m.texto.c_str());
}

} // namespace korvel::simulation::qt
