#pragma once
// The live-state tables of online debugging and the pure readers of the controller's debug replies.
//
// A reply is read against the query it answers: "M5100" after "RM" + 5 is M5 := 100, after "RM" + 51
// it is M51 := 00. A reply whose name is not the one the query asked for is another query's (a late
// reply) and changes nothing; a reply whose value does not convert is no answer either.

#include "ide/common/tabela.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace korvel::link {

struct TabelasDepuracao {
    Tabela1<std::uint8_t, 60> estado_I{};
    Tabela1<std::uint8_t, 60> estado_Q{};
    Tabela1<std::uint8_t, 100> estado_R{};
    Tabela1<std::uint8_t, 50> estado_T{};
    Tabela1<std::int32_t, 50> valor_TA{};
    Tabela1<std::uint8_t, 50> estado_C{};
    Tabela1<std::int32_t, 50> valor_CA{};
    Tabela1<std::int32_t, 350> valor_M{};
    bool operator==(const TabelasDepuracao&) const = default;
};

enum class FamiliaConsulta { entradas, saidas, rele, bit_t, bit_c, valor_ta, valor_ca, memoria };

struct ConsultaDepuracao {
    FamiliaConsulta familia;
    int indice = 0; // the raw index byte; 0 for "VI" and "VQ"
};

// What a query of the list asks for: "VI\r", "VQ\r", or two letters, an index byte and CR.
std::optional<ConsultaDepuracao> consulta_de(std::string_view consulta);

// The inputs and outputs a model reports: up to three input ranges and Q1..Qn.
struct FaixasDepuracao {
    std::array<std::pair<int, int>, 3> entradas{}; // {0, 0}: no range
    int saidas = 0;
};

enum class Aceite {
    aceita,   // the answer: tables written
    outra,    // another query's reply: nothing changed, still waiting
    invalida, // the right name but a value that does not convert: nothing changed, still waiting
};

struct Leitura {
    Aceite aceite = Aceite::outra;
    std::optional<std::pair<int, std::int32_t>> memoria; // M k := v, for the memory monitor
};

// One reply line (its CR, if any, is dropped) read against the query it should answer.
Leitura le_resposta(const ConsultaDepuracao& consulta, std::string_view resposta,
                    const FaixasDepuracao& faixas, TabelasDepuracao& tabelas);

} // namespace korvel::link
