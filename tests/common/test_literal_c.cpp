#include "ide/common/literal_c.h"

#include <gtest/gtest.h>

#include <string>

using korvel::literal_c;

// What reaches a C string literal can neither end it early nor change what follows.
TEST(LiteralC, EscapesWhatWouldEndOrBendTheLiteral) {
    struct Caso {
        std::string texto;
        std::string c;
    };
    const Caso casos[] = {
        {"Nível 1", "Nível 1"},
        {"a\"b", "a\\\"b"},
        {"a\\b", "a\\\\b"},
        {"x\n1", "x\\0121"}, // three octal digits: the 1 after it stays a character
        {std::string("\0"
                     "7",
                     2),
         "\\0007"},
        {"?\?=", "\\?\\?="}, // no trigraphs
        {"\x7f", "\\177"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(literal_c(c.texto), c.c) << c.texto;
}
