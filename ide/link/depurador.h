#pragma once
// The online-debug poll: the queries of the list go out one at a time; the next leaves as soon as the
// reply to the previous one is in (or at the next tick). A reply overdue by `tempo_limite_ms` restarts
// the list: the port is closed, reopened 80 ms later, given two CRs 20 ms after that, and the first
// query goes out again. The pauses are scheduled states of the tick, never sleeps.
//
// A write that fails ends debugging with one "Porta Comunicação Desconectada", and the markers stay as
// they were; switching off by hand hides them. The mark of a write in progress, found before any
// byte, ends it the same way with the mark's message. What the Qt room must show comes back as
// `EfeitosDepuracao`, also through `ao_efeito` for what happens inside a parser run.

#include "ide/common/mensagem.h"
#include "ide/compilado/lista_consultas.h"
#include "ide/link/enlace.h"
#include "ide/link/respostas_depuracao.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace korvel::link {

inline constexpr int intervalo_depuracao_ms = 16;     // Timer4's effective period
inline constexpr int tempo_limite_depuracao_ms = 500; // about 30 ticks
inline constexpr int pausa_fechada_ms = 80;
inline constexpr int pausa_aberta_ms = 20;

struct EfeitosDepuracao {
    std::vector<Mensagem> mensagens;
    bool terminou = false; // debugging ended on an error: the Qt room restores the buttons
    bool repinta = false;  // a reply was read: the live view runs
    std::vector<std::pair<int, std::int32_t>> memorias; // monitor fields to write
    bool vazio() const { return mensagens.empty() && !terminou && !repinta && memorias.empty(); }
};

class Depurador {
public:
    Depurador(Enlace& enlace, TabelasDepuracao& tabelas);

    // The list of the last compile.
    void define_lista(const compilado::TListaConsultas& lista) { lista_ = lista; }
    const compilado::TListaConsultas& lista() const { return lista_; }
    void define_faixas(const FaixasDepuracao& f) { faixas_ = f; }

    // Switching on: takes and opens the port (a refusal or its error is returned and debugging stays
    // off), purges it, empties the receive buffer and starts the poll. The port is held until off.
    // Refused while the mark of a write in progress is set.
    std::optional<Mensagem> liga();
    void desliga();
    bool ativo() const { return enlace_.modos.depuracao_ativa; }

    // One poll tick (Timer4).
    EfeitosDepuracao Timer4Timer();

    const std::string& ultima_consulta() const { return ultima_consulta_; }
    int indice_consulta() const { return indice_consulta_; }
    // Replies counted as answers since switching on; restarts since switching on.
    long respostas() const { return respostas_; }
    long reinicios() const { return reinicios_; }

    std::function<void(const EfeitosDepuracao&)> ao_efeito;

private:
    enum class Fase { normal, fechada, aberta };
    void resposta(const std::string& texto);
    // Sends the next query; false when the write failed and debugging ended.
    bool envia_proxima(EfeitosDepuracao& e);
    // Ends debugging with `m`, or with the port's message.
    void termina(EfeitosDepuracao& e, Mensagem m);
    void termina(EfeitosDepuracao& e);
    // Ends debugging when the mark of a write in progress is set; true when it did.
    bool recusa_marca(EfeitosDepuracao& e);

    Enlace& enlace_;
    TabelasDepuracao& tabelas_;
    compilado::TListaConsultas lista_{};
    FaixasDepuracao faixas_{};
    int indice_consulta_ = 1;
    std::string ultima_consulta_;
    std::int64_t enviada_em_ = 0;
    Fase fase_ = Fase::normal;
    std::int64_t fase_ate_ = 0;
    long respostas_ = 0;
    long reinicios_ = 0;
};

} // namespace korvel::link
