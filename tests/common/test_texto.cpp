/*
 * Checks the small text helpers: strict decimal parsing, one-based slices, semicolon-terminated
 * fields, and one-based tables that throw on an index out of range.
 */
#include "ide/common/tabela.h"
#include "ide/common/texto.h"

#include <gtest/gtest.h>

using namespace korvel;

TEST(Texto, IntegerTestTakesOnlyPlainDecimalDigits) {
    EXPECT_EQ(testa_inteiro("0"), 0);
    EXPECT_EQ(testa_inteiro("010"), 10); // never octal
    EXPECT_EQ(testa_inteiro("32767"), 32767);
    EXPECT_FALSE(testa_inteiro(""));
    EXPECT_FALSE(testa_inteiro("1a"));
    EXPECT_FALSE(testa_inteiro("-1"));
    EXPECT_FALSE(testa_inteiro(" 1"));
    // A value too large for the result is refused.
    EXPECT_FALSE(testa_inteiro("99999999999"));
}

TEST(Texto, CopyLikeSlices) {
    // Positions are one-based and inclusive, so 2 to 6 gives five characters, and the end is
    // clamped to the text.
    EXPECT_EQ(trecho("R12345678", 2, 6), "12345");
    EXPECT_EQ(trecho("R1", 2, 6), "1");
    EXPECT_EQ(trecho("R", 2, 6), "");
    EXPECT_EQ(trecho("", 1, 1), "");
}

TEST(Texto, SemicolonFields) {
    EXPECT_EQ(campos_ponto_virgula("M[1];+;K2;M[3];=;"),
              (std::vector<std::string>{"M[1]", "+", "K2", "M[3]", "="}));
    // Only fields ended by ';' count, so the trailing "b" is dropped.
    EXPECT_EQ(campos_ponto_virgula("a;b"), (std::vector<std::string>{"a"}));
    EXPECT_TRUE(campos_ponto_virgula("").empty());
}

TEST(Tabela, OneBasedAndChecked) {
    Tabela1<int, 3> t;
    t[1] = 5;
    t[3] = 7;
    EXPECT_EQ(t[1], 5);
    EXPECT_THROW(t[0], std::out_of_range);
    EXPECT_THROW(t[4], std::out_of_range);
    Tabela2<int, 7, 350> g;
    g(7, 350) = 1;
    EXPECT_EQ(g(7, 350), 1);
    EXPECT_THROW(g(8, 1), std::out_of_range);
    EXPECT_THROW(g(1, 351), std::out_of_range);
}
