#include "ide/simulation/avaliador.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace korvel::simulation {
namespace {

// Variables every case below may read.
class AvaliadorTeste : public ::testing::Test {
protected:
    AvaliadorTeste() {
        av.variavel(Familia::I, 1) = 1;
        av.variavel(Familia::I, 2) = 0;
        av.variavel(Familia::Q, 1) = 1;
        av.variavel(Familia::M, 1) = 7;
        av.variavel(Familia::M, 2) = 2;
        av.variavel(Familia::M, 250) = -3;
        av.variavel(Familia::L, 3) = 5; // bits 1 and 3
        av.variavel(Familia::T, 1) = 1;
        av.variavel(Familia::CR, 1) = 1;
        av.variavel(Familia::CA, 4) = 12;
        av.variavel(Familia::AT, 100) = 30;
        av.variavel(Familia::CL, 10) = 1;
    }
    std::string texto(std::string_view t) { return av.avalia(t).texto(); }

    Avaliador av;
};

struct Caso {
    const char* expressao;
    const char* resultado;
};

TEST_F(AvaliadorTeste, OperatorsPrioritiesAndPrinting) {
    const Caso casos[] = {
        // priorities: unary sign, ^, * / div mod, + -, comparisons, not, and/or/xor
        {"2 + 3 * 4", "14"},
        {"(2 + 3) * 4", "20"},
        {"2 * 3 ^ 2", "18"},
        {"-2 ^ 2", "4"},     // the sign binds tighter than ^
        {"2 ^ 3 ^ 2", "64"}, // left to right
        {"10 - 4 - 3", "3"},
        {"2 ^ -1", "0.5"},
        {"- - 5", "5"},
        {"+5", "5"},
        {"1 + 2 = 3", "True"},
        {"1 + 2 <> 3", "False"},
        {"not 1 = 2", "True"}, // not (1 = 2)
        {"1 < 2 and 3 > 4", "False"},
        {"1 < 2 or 3 > 4", "True"},
        {"True or False and False", "False"}, // one level, left to right
        {"True xor True", "False"},
        {"True xor False", "True"},
        {"not True", "False"},
        {"not not True", "True"},
        // operand order when both sides are subexpressions
        {"(1 + 2) * (3 + 4)", "21"},
        {"2 - (3 - 4)", "3"},
        {"2 ^ (1 + 2)", "8"},
        {"12 / (2 * 3)", "2"},
        {"(7 + 0) mod (2 + 1)", "1"},
        {"(1 < 2) and (2 < 1)", "False"},
        {"-M1 + 10", "3"},
        {"M2 - M1", "-5"},
        {"NOT I1", "False"},
        {"I2 or not I1", "False"},
        {"I2 or not I2", "True"},
        // every comparison
        {"2 < 3", "True"},
        {"3 < 3", "False"},
        {"3 <= 3", "True"},
        {"4 <= 3", "False"},
        {"4 > 3", "True"},
        {"3 > 3", "False"},
        {"3 >= 3", "True"},
        {"2 >= 3", "False"},
        {"3 = 3", "True"},
        {"3 <> 3", "False"},
        // arithmetic
        {"7 / 2", "3.5"},
        {"7 div 2", "3"},
        {"-7 div 2", "-3"},
        {"7 mod 3", "1"},
        {"-7 mod 3", "-1"},
        {"7.9 div 2.5", "3"}, // both sides truncated first
        {"1 / 3", "0.3333333333"},
        {"2 / 3", "0.6666666667"},
        {"1.5 + 0", "1.5"},
        {".5 * 2", "1"},
        // printing: up to 10 significant digits, shortest form
        {"1E15", "1E15"},
        {"1.5E15", "1.5E15"},
        {"1234567890", "1234567890"},
        {"12345678901", "1.23456789E10"},
        {"4294967295 * 2 + 1 - 4294967296", "4294967295"},
        {"1E-7", "1E-7"},
        {"0.0001", "0.0001"},
        {"0 * -1", "0"},
        {"1E400", "INF"},
        {"-1E400", "-INF"},
        {"1E-400", "0"},
        {"(-1) ^ 0.5", "NAN"},
        // "/" gives NaN for a divisor within 1E-30 of zero
        {"1 / 0", "NAN"},
        {"1 / 1E-31", "NAN"},
        {"1 / -1E-31", "NAN"},
        {"1 / 1E-29", "1E29"},
        {"1 div 0", "NAN"},
        {"1 mod 0.5", "NAN"},
        // words and names in any case; leading zeros read as the number
        {"i1 AnD NoT i2", "True"},
        {"TRUE", "True"},
        {"false", "False"},
        {"m1 DIV m2", "3"},
        {"M1 Mod M2", "1"},
        {"T01", "1"},
        {"CR01 + cr1", "2"},
        {"ca04", "12"},
        {"AT100", "30"},
        {"M250", "-3"},
        {"cl10", "1"},
        // a numeric result prints as a number, a truth value as a word
        {"I1", "1"},
        {"(I1)", "1"},
        {"I1 + Q1", "2"},
        {"I1 and Q1", "True"},
        {"I2 or I2", "False"},
        {"(I1 > 0) + 1", "2"},
        {"M1 = 7", "True"},
        // logic treats any non-zero value as true
        {"M1 and M2", "True"},
        {"M250 and 1", "True"},
        {"not M1", "False"},
        {"0.5 or 0", "True"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(texto(c.expressao), c.resultado) << c.expressao;
}

// "(Lw AND p)" with p a power of two tests one bit and combines with the contacts around it.
TEST_F(AvaliadorTeste, BitTestOfAnLWord) {
    const Caso casos[] = {
        {"(L3 AND 1)", "1"},
        {"(L3 AND 2)", "0"},
        {"(L3 AND 4)", "1"},
        {"(l3 and 4)", "1"},
        {"NOT (L3 AND 2)", "True"},
        {"NOT (L3 AND 4)", "False"},
        {"(I1 AND (L3 AND 4))", "True"}, // a plain bitwise 1 AND 4 would read 0
        {"(I1 AND (L3 AND 2))", "False"},
        {"((L3 AND 4) OR I2)", "True"},
        {"((L3 AND 2) OR I2)", "False"},
        {"((L3 AND 4) AND NOT I2)", "True"},
        {"((L3 AND 4) AND NOT (L3 AND 1))", "False"},
        {"(L3 AND 4) AND 1", "True"},
        {"(L3 AND 3)", "True"}, // not a power of two: plain logic
        {"(I1 AND 4)", "True"}, // not an L word: plain logic
    };
    for (const auto& c : casos)
        EXPECT_EQ(texto(c.expressao), c.resultado) << c.expressao;

    // The top bit of a 32-bit word and a word beyond 2^31.
    av.variavel(Familia::L, 9) = 4294967295.0;
    EXPECT_EQ(texto("(L9 AND 2147483648)"), "1");
    EXPECT_EQ(texto("(L9 AND 4294967296)"), "0");
    av.variavel(Familia::L, 9) = 2147483648.0;
    EXPECT_EQ(texto("(L9 AND 2147483648)"), "1");
    EXPECT_EQ(texto("(L9 AND 1073741824)"), "0");
    av.variavel(Familia::L, 9) = std::nan("");
    EXPECT_EQ(texto("(L9 AND 1)"), "0");
}

// The scan writes the variables between evaluations; the compiled text sees the new values.
TEST_F(AvaliadorTeste, ReadsTheVariablesAtEveryEvaluation) {
    const int i = av.compila("((I1 OR Q1) AND NOT I2)");
    EXPECT_TRUE(av.avalia(i).energizado());
    av.variavel(Familia::I, 2) = 1;
    EXPECT_FALSE(av.avalia(i).energizado());
    EXPECT_EQ(av.texto_resultado(i), "False");
    av.variavel(Familia::I, 2) = 0;
    av.variavel(Familia::I, 1) = 0;
    av.variavel(Familia::Q, 1) = 0;
    EXPECT_EQ(av.texto_resultado(i), "False");
    av.variavel(Familia::Q, 1) = 1;
    EXPECT_EQ(av.texto_resultado(i), "True");

    // A text seen before keeps its index; each new text gets its own.
    EXPECT_EQ(av.compila("((I1 OR Q1) AND NOT I2)"), i);
    EXPECT_NE(av.compila("I1"), i);
    EXPECT_EQ(av.num_expressoes(), 2);
}

TEST(Avaliador, BadExpressionsAreRefusedWithAMessage) {
    Avaliador av;
    const char* ruins[] = {
        "",        "   ",     "I",         "I0",  "I101", "M251", "L11",   "CL0", "X1",           "I1 AND",
        "AND I1",  "(I1",     "I1)",       "()",  "1 +",  "* 2",  "I1 I2", "1 2", "12abc",        "1.2.3",
        "I1 # I2", "I1 == 1", "1 = not 1", "NOT", "I1 !", "M1.5", "\xe7",  "1E+", "I1 AND ((I2)", "I 1",
    };
    for (const char* t : ruins) {
        std::string erro;
        EXPECT_FALSE(av.tenta_compilar(t, &erro).has_value()) << t;
        EXPECT_EQ(erro.rfind("Error in math expression: ", 0), 0u) << t << " -> " << erro;
        EXPECT_THROW(av.compila(t), ErroExpressao) << t;
    }
    EXPECT_EQ(av.num_expressoes(), 0); // a failed text keeps nothing

    // The message names what went wrong.
    std::string erro;
    av.tenta_compilar("(I1 AND M251)", &erro);
    EXPECT_EQ(erro, "Error in math expression: unknown name \"M251\" at position 9");

    // Hostile nesting is refused, not a stack overflow.
    const std::string fundo = std::string(100000, '(') + "1" + std::string(100000, ')');
    EXPECT_THROW(av.compila(fundo), ErroExpressao);
    EXPECT_THROW(av.compila(std::string(100000, '-') + "1"), ErroExpressao);
    std::string nots;
    for (int i = 0; i < 50000; ++i)
        nots += "not ";
    EXPECT_THROW(av.compila(nots + "1"), ErroExpressao);
    // Reasonable nesting and long flat texts are fine.
    EXPECT_EQ(av.avalia(std::string(150, '(') + "1" + std::string(150, ')')).texto(), "1");
    std::string longa = "I1";
    for (int i = 0; i < 20000; ++i)
        longa += " AND I1";
    EXPECT_EQ(av.avalia(longa).texto(), "False");
}

TEST(Avaliador, VariableOutsideTheRangeThrowsAndWritesNothing) {
    Avaliador av;
    EXPECT_THROW(av.variavel(Familia::M, 251), std::out_of_range);
    EXPECT_THROW(av.variavel(Familia::L, 0), std::out_of_range);
    EXPECT_THROW(av.avalia(0), std::out_of_range);
    EXPECT_EQ(av.variaveis().procura("M250"), &av.variavel(Familia::M, 250));
    EXPECT_EQ(av.variaveis().procura("m0250"), &av.variavel(Familia::M, 250));
    EXPECT_EQ(av.variaveis().procura("M99999999999999999999"), nullptr);
}

TEST(ResultadoAvaliacao, ReadingAndPrinting) {
    struct {
        ResultadoAvaliacao r;
        const char* texto;
        bool energizado;
    } casos[] = {
        {{1.0, true}, "True", true},
        {{0.0, true}, "False", false},
        {{0.95, true}, "True", true},
        {{-0.05, true}, "False", false},
        {{0.5, true}, "0.5", false},
        {{2.0, true}, "2", false},
        {{1.0, false}, "1", true},
        {{0.0, false}, "0", false},
        {{2.0, false}, "2", false},
        {{1.00000000001, false}, "1", true},
        {{1.0000001, false}, "1.0000001", false},
        {{0.99999999999, false}, "1", true},
        {{std::nan(""), false}, "NAN", false},
        {{std::nan(""), true}, "NAN", false},
        {{-12.0, false}, "-12", false},
        {{1e-300, false}, "1E-300", false},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(c.r.texto(), c.texto) << c.r.valor;
        EXPECT_EQ(c.r.energizado(), c.energizado) << c.r.valor;
    }
}

// Without the cache the same texts give the same results.
TEST_F(AvaliadorTeste, WithoutTheCacheGivesTheSame) {
    for (const char* t : {"((I1 OR Q1) AND NOT I2)", "M1 / M2", "(L3 AND 4)", "1E15"}) {
        const ResultadoAvaliacao a = av.avalia_sem_cache(t);
        const ResultadoAvaliacao b = av.avalia(std::string_view(t));
        EXPECT_EQ(a.texto(), b.texto()) << t;
        EXPECT_EQ(a.logico, b.logico) << t;
    }
    EXPECT_THROW(av.avalia_sem_cache("I1 AND"), ErroExpressao);
}

} // namespace
} // namespace korvel::simulation
