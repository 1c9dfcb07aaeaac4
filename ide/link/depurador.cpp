/*
 * Runs the online-debug poll over the link. liga() takes and opens the port; each Timer4Timer()
 * tick either runs a restart's pauses or sends the next query. resposta(), installed as the link's
 * debug branch, counts the reply to the last query and may send the next one at once. The flag
 * enlace_.resposta_recebida is shared by both paths and decides whether a query may leave. Every
 * way out goes through desliga(), which closes the port and releases its ownership.
 */
#include "ide/link/depurador.h"

namespace korvel::link {

Depurador::Depurador(Enlace& enlace, TabelasDepuracao& tabelas) : enlace_(enlace), tabelas_(tabelas) {
    // The link hands this branch the complete lines it has received so far while depuracao_ativa
    // is set.
    enlace_.ramos.depuracao = [this](const std::string& texto) { resposta(texto); };
}

std::optional<Mensagem> Depurador::liga() {
    // A raw index byte of 69 is an "E" to a boot loader holding a half-written program.
    if (auto recusa = enlace_.dono_porta().toma(UsoPorta::depuracao)) return recusa;
    // The port was already taken, so it is released here; otherwise a refused start would keep
    // other roads out.
    if (auto recusa = enlace_.marca_gravacao().recusa()) {
        enlace_.dono_porta().solta(UsoPorta::depuracao);
        return recusa;
    }
    try {
        enlace_.porta().abre();
        enlace_.porta().purga();
    } catch (const ErroPorta& e) {
        // depuracao_ativa is still false at this point, so a failed open leaves debugging off with
        // nothing else to undo.
        enlace_.porta().fecha();
        enlace_.dono_porta().solta(UsoPorta::depuracao);
        return Mensagem{e.what(), "ERRO !!!"};
    }
    enlace_.esvazia_buffer();
    enlace_.modos.depuracao_ativa = true;
    // Marked as answered so the first tick sends query 1 at once.
    enlace_.resposta_recebida = true;
    indice_consulta_ = 1;
    ultima_consulta_.clear();
    fase_ = Fase::normal;
    respostas_ = 0;
    reinicios_ = 0;
    return std::nullopt;
}

void Depurador::desliga() {
    enlace_.modos.depuracao_ativa = false;
    enlace_.resposta_recebida = false;
    fase_ = Fase::normal;
    enlace_.porta().fecha();
    enlace_.dono_porta().solta(UsoPorta::depuracao);
}

void Depurador::termina(EfeitosDepuracao& e, Mensagem m) {
    desliga();
    e.terminou = true;
    e.mensagens.push_back(std::move(m));
}

void Depurador::termina(EfeitosDepuracao& e) {
    termina(e, {std::string(texto_porta_desconectada), "ERRO !!!"});
}

// The mark's file is asked before every byte: another Korvel1 on the same folder may have begun a
// write meanwhile, and a raw index byte of 69 reads as "E" to its boot loader.
bool Depurador::recusa_marca(EfeitosDepuracao& e) {
    auto recusa = enlace_.marca_gravacao().recusa();
    if (!recusa) return false;
    termina(e, std::move(*recusa));
    return true;
}

bool Depurador::envia_proxima(EfeitosDepuracao& e) {
    // An index past the list, or an empty entry, starts the list again at 1. For example, with
    // entries 1 to 3 filled and 4 empty, the call after sending 3 sends 1.
    if (!compilado::TListaConsultas::contem(indice_consulta_) || lista_[indice_consulta_].empty())
        indice_consulta_ = 1;
    const std::string consulta = lista_[indice_consulta_];
    // Cleared even when nothing is written, so nothing else is sent until a reply is accepted or
    // the time-out fires.
    enlace_.resposta_recebida = false;
    if (!consulta.empty() && recusa_marca(e)) return false;
    try {
        // An empty list sends nothing and waits for the time-out, whose CRs keep the line awake.
        if (!consulta.empty()) enlace_.porta().escreve(consulta);
    } catch (const ErroPorta&) {
        termina(e);
        return false;
    }
    ultima_consulta_ = consulta;
    ++indice_consulta_;
    // The time-out at 291 counts from here, also for an empty query.
    enviada_em_ = enlace_.relogio().agora_ms();
    return true;
}

EfeitosDepuracao Depurador::Timer4Timer() {
    EfeitosDepuracao e;
    if (!ativo()) return e;
    const std::int64_t agora = enlace_.relogio().agora_ms();
    try {
        // Restart timing: the port is reopened pausa_fechada_ms after closing, and the CRs are
        // written pausa_aberta_ms later. Suppose a query went out at 1000 and the tick at 1501
        // finds it overdue. The port is then reopened at 1581 or later, and the CRs go out at 1601
        // or later.
        if (fase_ == Fase::fechada) {
            if (agora < fase_ate_) return e;
            enlace_.porta().abre();
            fase_ = Fase::aberta;
            fase_ate_ = agora + pausa_aberta_ms;
            return e;
        }
        if (fase_ == Fase::aberta) {
            if (agora < fase_ate_) return e;
            if (recusa_marca(e)) return e;
            enlace_.porta().escreve("\r");
            enlace_.porta().escreve("\r");
            // The tick then falls through to 291. resposta_recebida was set at 293, so query 1
            // goes out in this same tick.
            fase_ = Fase::normal;
        }
    } catch (const ErroPorta&) {
        termina(e);
        return e;
    }
    if (!enlace_.resposta_recebida && agora - enviada_em_ > tempo_limite_depuracao_ms) {
        // Overdue: start the list again on a freshly opened port.
        enlace_.resposta_recebida = true;
        indice_consulta_ = 1;
        ++reinicios_;
        enlace_.porta().fecha();
        fase_ = Fase::fechada;
        fase_ate_ = agora + pausa_fechada_ms;
        return e;
    }
    if (enlace_.resposta_recebida) envia_proxima(e);
    return e;
}

void Depurador::resposta(const std::string& texto) {
    if (!ativo()) return;
    EfeitosDepuracao e;
    std::size_t inicio = 0;
    // ativo() is checked again because envia_proxima() may end debugging.
    while (inicio < texto.size() && ativo()) {
        std::size_t fim = texto.find('\r', inicio);
        if (fim == std::string::npos) fim = texto.size();
        const std::string_view linha(texto.data() + inicio, fim - inicio);
        inicio = fim + 1;
        // Only the reply to the outstanding query counts.
        const auto consulta = consulta_de(ultima_consulta_);
        // Once one line has been accepted, later lines in the same chunk are skipped until a new
        // query clears the flag.
        if (enlace_.resposta_recebida || !consulta) continue;
        const Leitura l = le_resposta(*consulta, linha, faixas_, tabelas_);
        if (l.aceite != Aceite::aceita) continue;
        enlace_.resposta_recebida = true;
        ++respostas_;
        e.repinta = true;
        if (l.memoria) e.memorias.push_back(*l.memoria);
        // During a restart's pauses the next query is left to the tick.
        if (fase_ == Fase::normal) envia_proxima(e);
    }
    // This runs from the parser rather than from a tick, so its effects leave through the
    // callback.
    if (!e.vazio() && ao_efeito) ao_efeito(e);
}

} // namespace korvel::link
