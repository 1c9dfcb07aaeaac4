#pragma once
// What the scan does with each row, worked out once from the compile's expressions: the output's
// kind and operand number, the condition's compiled index, the math statements and the move's
// operands. A row the simulation cannot run keeps its reason, reported when the scan reaches it.

#include "ide/compiler/gerador_c.h"
#include "ide/simulation/avaliador.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvel::simulation {

enum class SaidaLinha : std::uint8_t {
    nenhuma,          // no rung, or an output the simulation does not run
    bobina_q,         // "Q" n
    bobina_r,         // "R" n
    bobina_cr,        // "CR" n
    set_q,            // "SQ" n
    set_r,            // "SR" n
    reset_q,          // "REQ" n
    reset_r,          // "RER" n
    set,              // "S" on I, T, C or L n (`familia`)
    reset,            // "RE" on I, T, C or L n
    temporizador,     // "INT" n
    contador,         // "INC" n
    movimento,        // "MOV" / "MOVI"
    matematica,       // "FMAT": every tick, no condition
    matematica_saida, // FMATU: the math under the row's condition
    deslocamento,     // "L" d with an input label
};

enum class FonteMovimento : std::uint8_t { memoria, palavra_l, contador, temporizador, constante };
enum class DestinoMovimento : std::uint8_t { memoria, palavra_l, rele };

// One statement of a math row: memory or L word d := the compiled text.
struct ContaLinha {
    bool palavra_l = false;
    int destino = 0;
    int indice = -1;
};

struct LinhaVarredura {
    SaidaLinha saida = SaidaLinha::nenhuma;
    int numero = 0;    // output operand number (Q, R, CR, timer, counter, L word)
    int condicao = -1; // evaluator index of the row's condition; -1 when not used
    bool comparacao = false;
    std::string erro; // why the row cannot run; empty when it can

    // What a set or reset on I, T, C or L writes: that family's `numero`.
    Familia familia = Familia::I;

    std::vector<ContaLinha> contas;

    // Move: destination d := source s (or the constant s).
    bool indireto = false;
    DestinoMovimento destino = DestinoMovimento::memoria;
    int numero_destino = 0;
    FonteMovimento fonte = FonteMovimento::constante;
    std::int64_t numero_fonte = 0;

    // Shift register: its input, its latch CL d. A whole L word as the input counts by its bit 0.
    const double* entrada = nullptr;
    bool entrada_palavra_l = false;

    // Memory preset of the row's TON or CNT ("PTM[5]"): the memory number; 0 for a fixed preset.
    int memoria_preset = 0;
    // Fixed preset from the compile's caption ("PT 30"); -1 when none.
    std::int32_t preset_fixo = -1;
};

// The condition of a compare rung from its C form, for the evaluator: brackets dropped, grouping
// kept, "!" "&" "|" as NOT, AND, OR ("&&" and "||" too) and "==" as "=". The L bit test
// "((L[1] & 4)&& (L[1] & 4))" thus reads "((L1 AND 4) AND (L1 AND 4))", two bit tests.
std::string traduz_comparacao(std::string_view c);

// A decimal number after `prefixo` characters of `t`: digits only, leading zeros allowed.
std::optional<std::int64_t> numero_apos(std::string_view t, std::size_t prefixo);

// Prepares row r of the compile's expressions, compiling its texts into `avaliador`.
LinhaVarredura prepara_linha(const compiler::ExpressoesRungs& e, int r, Avaliador& avaliador);

} // namespace korvel::simulation
