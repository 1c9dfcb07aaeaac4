/*
 * Checks conversion between Windows-1252 bytes and UTF-8 in both directions. The cases are a
 * lossless round trip of all 256 byte values, exact bytes for Portuguese text and typographic
 * marks, and refusal of text that cannot be held or is not valid UTF-8. They also cover the
 * character count and the substituting variant, which puts one '?' in place of each bad piece.
 */
#include "ide/common/cp1252.h"

#include <gtest/gtest.h>

using namespace korvel;

TEST(Cp1252, RoundTripOfEveryByte) {
    std::string todos;
    for (int b = 0; b < 256; ++b)
        todos.push_back(static_cast<char>(b));
    // Every byte value, control bytes and the upper half included, must decode to something that
    // the reverse conversion turns back into that same byte.
    const auto utf8 = cp1252_para_utf8(todos);
    const auto de_volta = utf8_para_cp1252(utf8);
    ASSERT_TRUE(de_volta.has_value());
    EXPECT_EQ(*de_volta, todos);
}

TEST(Cp1252, PortugueseTextsAndTheUpperHalf) {
    struct Caso {
        std::string utf8;
        std::string bytes;
    };
    const Caso casos[] = {
        {"Memórias Inteiras", "Mem\xF3rias Inteiras"},
        {"Depuração", "Depura\xE7\xE3o"},
        {"€ – “x”", "\x80 \x96 \x93x\x94"},
        {"Œ", "\x8C"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(cp1252_para_utf8(c.bytes), c.utf8);
        EXPECT_EQ(utf8_para_cp1252(c.utf8), c.bytes);
    }
}

TEST(Cp1252, RefusesWhatItCannotHold) {
    EXPECT_FALSE(utf8_para_cp1252("日本").has_value());
    EXPECT_FALSE(utf8_para_cp1252("\xC3").has_value());         // truncated sequence
    EXPECT_FALSE(utf8_para_cp1252("\xED\xA0\x80").has_value()); // surrogate
    EXPECT_FALSE(utf8_para_cp1252("\xC0\xAF").has_value());     // overlong
    EXPECT_FALSE(cabe_em_cp1252(U'\u4E00'));
    EXPECT_TRUE(cabe_em_cp1252(U'ç'));
}

TEST(Cp1252, CharacterCount) {
    // "ação" is six bytes but four characters, so the count is of code points, not bytes.
    EXPECT_EQ(comprimento_utf8("ação"), 4u);
    EXPECT_EQ(comprimento_utf8(""), 0u);
}

TEST(Cp1252, SubstitutingKeepsTheRestOfTheTextSingleBytes) {
    EXPECT_EQ(utf8_para_cp1252_substituindo("Pressão"), "Press\xE3o");
    EXPECT_EQ(utf8_para_cp1252_substituindo("a\u4E2Dé"), "a?\xE9");
    EXPECT_EQ(utf8_para_cp1252_substituindo(std::string("x\xFFy")), "x?y"); // not UTF-8
}
