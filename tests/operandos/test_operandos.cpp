/*
 * Checks the operand parsers. The range table is read per family. le_operando reads operand texts
 * as a ladder cell stores them, and le_parametro reads block parameters. Each case expects either
 * the C text the operand prints as, together with its bit, or a refusal.
 */
#include "ide/operandos/operandos.h"

#include <gtest/gtest.h>

#include <string>

using namespace korvel::operandos;
using O = TTipoOperando;

TEST(Operandos, RangeTable) {
    EXPECT_EQ(faixa(O::I).maximo, 100);
    EXPECT_EQ(faixa(O::CA).maximo, 100);
    EXPECT_EQ(faixa(O::M).maximo, 250);
    EXPECT_EQ(faixa(O::L).maximo, 10);
    EXPECT_EQ(faixa(O::CL).maximo, 10);
    EXPECT_EQ(faixa(O::K).minimo, 0);
    EXPECT_EQ(faixa(O::K).maximo, 32767);
    EXPECT_EQ(faixa(O::PT).maximo, 32767);
}

TEST(Operandos, OperandTextsReadTheSameWhereverTheyStand) {
    struct Caso {
        const char* texto;
        bool bit_l;
        const char* c; // nullptr: refused
        int bit = 0;
    };
    const Caso casos[] = {
        {"I12", false, "I[12]"},
        {"T010", false, "T[10]"}, // leading zeros, never octal
        {"R007", false, "R[7]"},
        {"CR100", false, "CR[100]"},
        {"R0", false, nullptr},   // numbers start at 1
        {"Q101", false, nullptr}, // past the range
        {"R99999999999", false, nullptr},
        {"r5", false, nullptr}, // stored texts are upper case
        {"R 5", false, nullptr},
        {"R", false, nullptr},
        {"L2/5", true, "L[2]", 5},
        {"L1/01", true, "L[1]", 1},
        {"L2/5", false, nullptr}, // the bit form only where a contact reads a bit
        {"L0/1", true, nullptr},
        {"L10/1", true, nullptr}, // the word has one digit
        {"L5/33", true, nullptr},
        {"L5/", true, nullptr},
        {"L5", true, "L[5]"},
    };
    for (const Caso& c : casos) {
        // All six families are accepted here, so each refusal comes from the text itself. bit_l
        // allows the L word/bit form: L2/5 reads word 2, bit 5.
        const auto op = le_operando(c.texto, {O::I, O::Q, O::R, O::T, O::CR, O::L}, c.bit_l);
        ASSERT_EQ(op.has_value(), c.c != nullptr) << c.texto;
        if (!op) continue;
        EXPECT_EQ(op->c(), c.c) << c.texto;
        EXPECT_EQ(op->bit, c.bit) << c.texto;
    }
    // The family is matched on its whole prefix: C5 is not a T, and CR5 is not a C.
    EXPECT_FALSE(le_operando("C5", {O::T}));
    EXPECT_FALSE(le_operando("CR5", {O::C})); // CR is its own family, not C with a stray letter
}

TEST(Operandos, BlockParametersInBracketsOrAsConstants) {
    struct Caso {
        const char* texto;
        const char* c; // nullptr: refused
    };
    const Caso casos[] = {
        {"M[7]", "M[7]"},   {"M[007]", "M[7]"},     {"M[250]", "M[250]"}, {"M[251]", nullptr},
        {"CA[3]", "CA[3]"}, {"AT[100]", "AT[100]"}, {"L[10]", "L[10]"},   {"L[11]", nullptr},
        {"K08", "8"},       {"k100", "100"},        {"K32767", "32767"},  {"K32768", nullptr},
        {"K", nullptr},     {"M[]", nullptr},       {"M[7", nullptr},     {"K[5]", nullptr},
        {"R[5]", nullptr}, // not among the accepted families
    };
    for (const Caso& c : casos) {
        // Bracketed forms keep each family's range, so M[251] is past M's 250. K takes no
        // brackets; it accepts a lower-case k, drops leading zeros (K08 gives 8) and prints as a
        // bare number.
        const auto op = le_parametro(c.texto, {O::M, O::CA, O::AT, O::L, O::K});
        ASSERT_EQ(op.has_value(), c.c != nullptr) << c.texto;
        if (op) {
            EXPECT_EQ(op->c(), c.c) << c.texto;
        }
    }
    // A constant is refused when K is not among the accepted families.
    EXPECT_FALSE(le_parametro("K5", {O::M}));
}
