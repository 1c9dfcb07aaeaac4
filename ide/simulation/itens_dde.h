#pragma once
// The bridge's items as the simulators see them: "enviadde" carries the simulated outputs, and the
// 400 value items R1..R100, I1..I100, Q1..Q100, M1..M100 take the simulators' pokes. The rules of a
// poke live here; the Qt room only hands the text over and shows what changed.

#include "ide/common/mensagem.h"
#include "ide/simulation/monitor_memorias.h"
#include "ide/simulation/tabelas.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvel::simulation {

inline constexpr const char* servico_dde = "Korvel1";
inline constexpr const char* topico_dde = "Editor LADDER >>> KORVEL1";
inline constexpr const char* item_enviadde = "enviadde";
inline constexpr const char* texto_inicial_item = "0";
inline constexpr int num_itens_familia = 100;
inline constexpr int num_itens_valor = 4 * num_itens_familia;

enum class FamiliaItem { R, I, Q, M };

struct ItemValor {
    FamiliaItem familia;
    int n; // 1..100
    bool operator==(const ItemValor&) const = default;
};

// "R1".."R100", "I1".."I100", "Q1".."Q100", "M1".."M100", in that order.
const std::vector<std::string>& nomes_itens_valor();

// The value item a name stands for: one letter R, I, Q or M (either case, as the link's names
// ignore case) and 1..100 without leading zeros. Nothing for "enviadde" or any other name.
std::optional<ItemValor> identifica_item(std::string_view nome);

// The value a poked text carries: the text up to its first line break.
std::string_view valor_poke(std::string_view texto);

enum class EfeitoPoke {
    nenhum,       // accepted; no table changed (an R item, a bit already at that value)
    bit_mudou,    // bits_i or bits_q changed
    memoria,      // the monitor's field took the text (and through it mem_m, unless debugging)
    ignorado,     // I or Q with a text other than "0" or "1": DDE accepts it and nothing changes
    nao_inteiro,  // M with a text that is not a decimal integer: kept only as the item's text
    item_invalido // not one of the 400 value items
};

struct ResultadoPoke {
    EfeitoPoke efeito = EfeitoPoke::nenhum;
    std::optional<ItemValor> item;
    // What the monitor reported; a poke shows no box, so the caller may only log them.
    std::vector<Mensagem> mensagens;
};

// Runs the poke handler of `item` with the text the client poked (already stored as the item's
// text by the link). Never throws on a client's text.
ResultadoPoke aplica_poke(std::string_view item, std::string_view texto, TabelasSimulacao& tabelas,
                          MonitorMemorias& monitor);

} // namespace korvel::simulation
