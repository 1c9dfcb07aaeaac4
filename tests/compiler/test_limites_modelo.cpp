// A program may only name operands the chosen model's firmware tables hold.

#include "ide/compiler/compilador.h"
#include "ide/modelos/limites.h"
#include "tests/compiler/construtor.h"

#include <gtest/gtest.h>

using namespace korvel::compiler;
using namespace korvel::compiler::teste;

namespace {

// Scans models 1 to 71 for the first whose operand limits equal l. It returns 0 when none match,
// which the caller's ASSERT_NE rejects.
int primeiro_modelo_com(const korvel::modelos::LimitesOperandos& l) {
    for (int n = 1; n <= 71; ++n)
        if (korvel::modelos::limites_operandos(n) == l) return n;
    return 0;
}

} // namespace

TEST(LimitesModelo, OperandsBeyondTheFirmwareTablesAreRefused) {
    // The small model's limits are asserted to be limites_1k, so the refusals below come from
    // those tables.
    const int pequeno = 1; // an ATmega8: 1 KB of RAM
    const int grande = primeiro_modelo_com(korvel::modelos::limites_completos);
    ASSERT_NE(grande, 0);
    ASSERT_EQ(korvel::modelos::limites_operandos(pequeno), korvel::modelos::limites_1k);
    const auto& l = korvel::modelos::limites_1k;

    struct Caso {
        const char* nome;
        std::function<void(LadderProgram&)> monta;
        const char* operando; // in the refusal; nullptr: accepted by the small model
        int coluna;
    };
    // The names are derived from the limits, but the expected names below pin limites_1k at 24
    // inputs, 20 timers and 40 memories: I24 is accepted, while I25, T21 and M41 are refused.
    const std::string i_max = "I" + std::to_string(l.I), i_alem = "I" + std::to_string(l.I + 1);
    const std::string t_alem = "T" + std::to_string(l.T + 1), m_alem = std::to_string(l.M + 1);
    const Caso casos[] = {
        {"input at the limit",
         [&](LadderProgram& p) {
             linha(p, 1, {i_max, "-", "-", "-", "-", "-", "Q1"});
         },
         nullptr, 0},
        {"input beyond",
         [&](LadderProgram& p) {
             linha(p, 1, {"I1", i_alem, "-", "-", "-", "-", "Q1"});
         },
         "I25", 2},
        {"timer beyond",
         [&](LadderProgram& p) {
             linha(p, 1, {"I1", "-", "-", "-", "-", "-", t_alem + "|PT 10"});
         },
         "T21", 7},
        {"memory preset beyond",
         [&](LadderProgram& p) {
             linha(p, 1, {"I1", "-", "-", "-", "-", "-", "T1|PTM[" + m_alem + "]"});
         },
         "M41", 7},
        {"compare on a counter beyond",
         [&](LadderProgram& p) {
             linha(p, 1, {"I1", "", "-", "-", "-", "-", "Q1"});
             // The comparison goes in column 2, so the refusal is at column 2.
             comp(p, 2, 1, "CA[31]", ">", "K5");
         },
         "CA31", 2},
        {"move into a memory beyond",
         [&](LadderProgram& p) {
             linha(p, 1, {"I1", "-", "-", "-", "-", "-", ""});
             mov(p, 1, false, "K1", "M[" + m_alem + "]");
         },
         "M41", 7},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        LadderProgram p;
        c.monta(p);
        const auto r = compila(p, pequeno);
        // A nullptr operand marks a case the small model must accept; the message is only read if
        // erro unexpectedly holds a value.
        if (!c.operando) {
            EXPECT_FALSE(r.erro.has_value()) << r.erro->mensagem.texto;
            continue;
        }
        ASSERT_TRUE(r.erro.has_value());
        EXPECT_EQ(r.erro->mensagem.titulo, "ERRO !!!");
        // The refusal must name the first operand beyond the table, for example "operando I25".
        EXPECT_NE(r.erro->mensagem.texto.find(std::string("operando ") + c.operando), std::string::npos)
            << r.erro->mensagem.texto;
        EXPECT_EQ(r.erro->linha, 1);
        EXPECT_EQ(r.erro->coluna, c.coluna);
        EXPECT_TRUE(r.linhas_plc.empty());
        // A model with the full tables compiles the same program.
        const auto g = compila(p, grande);
        EXPECT_FALSE(g.erro.has_value()) << g.erro->mensagem.texto;
    }
}
