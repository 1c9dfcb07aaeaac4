// Reading the output text: the end word, output characters, M groups and the analog displays.

#include "simulators/ddeclient/leitura.h"

#include <gtest/gtest.h>

#include <climits>

using namespace korvel::simuladores;

// e_fim looks only at the first three characters and is case-sensitive. Anything may follow "fim",
// but a leading character, a shorter text or capitals do not count.
TEST(LeituraSaida, FimIsReadFromTheFirstThreeCharactersOnly) {
    const struct {
        const char* texto;
        bool fim;
    } casos[] = {
        {"fim", true}, {"fim\r\n", true}, {"fimX", true}, {"0fim", false},
        {"fi", false}, {"", false},       {"FIM", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(e_fim(c.texto), c.fim) << c.texto;
}

TEST(LeituraSaida, OutputsTakeOnlyZeroOrOneAtTheirPosition) {
    // Q k sits at zero-based index 2k − 1: Q1 at 1, Q2 at 3, and Q3 at 5, past the end of these
    // five characters.
    const std::string texto = "010\r\n"; // Q1 = '1', Q2 = '\r', Q3 past the end
    EXPECT_EQ(saida_q(texto, 1), std::optional<bool>(true));
    EXPECT_EQ(saida_q(texto, 2), std::nullopt);
    EXPECT_EQ(saida_q(texto, 3), std::nullopt);
    // In "0001", Q2 is at index 3, which holds '1'.
    EXPECT_EQ(saida_q("0001", 2), std::optional<bool>(true));
    EXPECT_EQ(saida_q("00", 1), std::optional<bool>(false));
    // Any character but '0' or '1' gives no value, and Q0 does not exist.
    EXPECT_EQ(saida_q("0x", 1), std::nullopt);
    EXPECT_EQ(saida_q("01", 0), std::nullopt);
}

// caractere_q uses the same positions but returns whatever character stands there, line breaks
// included. Only a position past the end gives nothing.
TEST(LeituraSaida, RawCharacterIsWhateverStandsThere) {
    EXPECT_EQ(caractere_q("01", 1), std::optional<char>('1'));
    EXPECT_EQ(caractere_q("0\r\n", 1), std::optional<char>('\r'));
    EXPECT_EQ(caractere_q("010\r\n", 2), std::optional<char>('\r'));
    EXPECT_EQ(caractere_q("0", 1), std::nullopt);
    EXPECT_EQ(caractere_q("", 1), std::nullopt);
}

// Groups are counted from the first M. Each runs to the next M or to the end of the text, trailing
// line break included; an M followed directly by another M, or by the end, gives an empty group.
TEST(LeituraSaida, MGroupRunsToTheNextMOrTheEnd) {
    const std::string texto = "0101M0M0M-12M7\r\n";
    EXPECT_EQ(grupo_m(texto, 1), std::optional<std::string_view>("0"));
    EXPECT_EQ(grupo_m(texto, 3), std::optional<std::string_view>("-12"));
    EXPECT_EQ(grupo_m(texto, 4), std::optional<std::string_view>("7\r\n"));
    EXPECT_EQ(grupo_m(texto, 5), std::nullopt);
    EXPECT_EQ(grupo_m("M", 1), std::optional<std::string_view>(""));
    EXPECT_EQ(grupo_m("MM5", 1), std::optional<std::string_view>(""));
    EXPECT_EQ(grupo_m("01", 0), std::nullopt);
}

// numero_inicial reads an optional minus and the digits up to the first other character. No digits
// give 0, and values beyond int clamp to INT_MAX or INT_MIN.
TEST(LeituraSaida, LeadingNumberSaturates) {
    const struct {
        const char* texto;
        int valor;
    } casos[] = {
        {"500", 500},
        {"-12", -12},
        {"7\r\n", 7},
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {"12ab3", 12},
        {"99999999999999999999", INT_MAX},
        {"-99999999999999999999", INT_MIN},
    };
    for (const auto& c : casos)
        EXPECT_EQ(numero_inicial(c.texto), c.valor) << c.texto;
}

namespace {

// 200 characters of bits, then M1..Mn with the given values.
std::string texto_com_memorias(int n, int m17 = 0, int m18 = 0) {
    std::string s(200, '0');
    for (int k = 1; k <= n; ++k)
        s += "M" + std::to_string(k == 17 ? m17 : k == 18 ? m18 : 0);
    return s;
}

} // namespace

// The expected strings fit 4 + 16 × v / 1000 to two decimals. 500 gives 12.00, 0 gives 4.00, 1000
// gives 20.00, and −12 gives 3.808, shown as 3.81.
TEST(LeituraSaida, AnalogDisplaysReadTheSeventeenthAndEighteenthGroups) {
    EXPECT_EQ(display_grupo_m(texto_com_memorias(100, 500, 0), 17), std::optional<std::string>("12.00"));
    EXPECT_EQ(display_grupo_m(texto_com_memorias(100, 500, 0), 18), std::optional<std::string>("4.00"));
    EXPECT_EQ(display_grupo_m(texto_com_memorias(100, 1000, -12), 17), std::optional<std::string>("20.00"));
    EXPECT_EQ(display_grupo_m(texto_com_memorias(100, 1000, -12), 18), std::optional<std::string>("3.81"));
    // Cut right after the digits of the 17th group: read to its end.
    EXPECT_EQ(display_grupo_m(texto_com_memorias(17, 250), 17), std::optional<std::string>("8.00"));
    // An empty 17th group reads as 0, so 4.00. A text with only 16 groups, or with 17 when the
    // 18th is asked for, gives nothing.
    EXPECT_EQ(display_grupo_m(texto_com_memorias(16) + "M", 17), std::optional<std::string>("4.00"));
    EXPECT_EQ(display_grupo_m(texto_com_memorias(16), 17), std::nullopt);
    EXPECT_EQ(display_grupo_m(texto_com_memorias(17), 18), std::nullopt);
    // The group saturates to INT_MIN, −2147483648. So 4 + 16 × −2147483648 / 1000 = −34359734.368,
    // shown as −34359734.37.
    EXPECT_EQ(display_grupo_m(texto_com_memorias(16) + "M-99999999999999", 17),
              std::optional<std::string>("-34359734.37"));
}
