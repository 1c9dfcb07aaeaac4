// The bridge's value items: their names and what a poke does to the simulation tables.

#include "ide/simulation/itens_dde.h"

#include <gtest/gtest.h>

#include <set>

using namespace korvel::simulation;

// The list holds 400 names, 100 per family in the order R, I, Q, M, numbered 1 to 100 without
// leading zeros. The set checks that no name repeats, and each name must map back through
// identifica_item.
TEST(ItensDde, FourHundredNamesWithoutZerosInTheOrderRIQM) {
    const auto& nomes = nomes_itens_valor();
    ASSERT_EQ(nomes.size(), 400u);
    EXPECT_EQ(nomes[0], "R1");
    EXPECT_EQ(nomes[99], "R100");
    EXPECT_EQ(nomes[100], "I1");
    EXPECT_EQ(nomes[200], "Q1");
    EXPECT_EQ(nomes[399], "M100");
    EXPECT_EQ(std::set<std::string>(nomes.begin(), nomes.end()).size(), 400u);
    for (const auto& n : nomes)
        EXPECT_TRUE(identifica_item(n)) << n;
}

TEST(ItensDde, OnlyValueItemsAreRecognised) {
    struct Caso {
        const char* nome;
        std::optional<ItemValor> esperado;
    };
    // Only R, I, Q and M numbered 1 to 100 are items, in any case. A leading zero, trailing space,
    // sign, other family or number outside that range gives nullopt.
    const Caso casos[] = {
        {"I7", ItemValor{FamiliaItem::I, 7}},
        {"I100", ItemValor{FamiliaItem::I, 100}},
        {"m16", ItemValor{FamiliaItem::M, 16}}, // the link ignores case
        {"R1", ItemValor{FamiliaItem::R, 1}},
        {"Q50", ItemValor{FamiliaItem::Q, 50}},
        {"enviadde", std::nullopt},
        {"I0", std::nullopt},
        {"I07", std::nullopt},
        {"I101", std::nullopt},
        {"M101", std::nullopt}, // memories above 100 have no item
        {"T5", std::nullopt},
        {"I", std::nullopt},
        {"", std::nullopt},
        {"I1 ", std::nullopt},
        {"I-1", std::nullopt},
        {"I99999", std::nullopt},
    };
    for (const auto& c : casos)
        EXPECT_EQ(identifica_item(c.nome), c.esperado) << c.nome;
}

// tabelas is declared before monitor, so it is built first and monitor can be constructed on it.
class Poke : public ::testing::Test {
protected:
    TabelasSimulacao tabelas;
    MonitorMemorias monitor{tabelas};
    ResultadoPoke poke(std::string_view item, std::string_view texto) {
        return aplica_poke(item, texto, tabelas, monitor);
    }
};

// An input or output takes exactly "0" or "1", optionally followed by a line break. Poking the
// value a bit already holds reports nenhum rather than bit_mudou.
TEST_F(Poke, InputsAndOutputsTakeOnlyZeroOrOne) {
    EXPECT_EQ(poke("I100", "1").efeito, EfeitoPoke::bit_mudou);
    EXPECT_TRUE(tabelas.bits_i[100]);
    EXPECT_EQ(poke("I100", "1").efeito, EfeitoPoke::nenhum);
    EXPECT_EQ(poke("I100", "0\r\n").efeito, EfeitoPoke::bit_mudou); // value ends at the line break
    EXPECT_FALSE(tabelas.bits_i[100]);

    EXPECT_EQ(poke("Q3", "1").efeito, EfeitoPoke::bit_mudou);
    EXPECT_TRUE(tabelas.bits_q[3]);

    // The copy lets the check after the loop confirm that no ignored text wrote a bit.
    const TabelasSimulacao antes = tabelas;
    for (const char* t : {"2", "", "10", " 1", "01", "true", "1x"}) {
        EXPECT_EQ(poke("I4", t).efeito, EfeitoPoke::ignorado) << t;
        EXPECT_EQ(poke("Q4", t).efeito, EfeitoPoke::ignorado) << t;
    }
    EXPECT_TRUE(tabelas.bits_i == antes.bits_i && tabelas.bits_q == antes.bits_q);
}

// Relay items accept any text but never write bits_r, even to clear a bit that is already set.
TEST_F(Poke, RelayNeverChanges) {
    for (const char* t : {"1", "0", "x"})
        EXPECT_EQ(poke("R5", t).efeito, EfeitoPoke::nenhum) << t;
    EXPECT_FALSE(tabelas.bits_r[5]);
    tabelas.bits_r[5] = true;
    EXPECT_EQ(poke("R5", "0").efeito, EfeitoPoke::nenhum);
    EXPECT_TRUE(tabelas.bits_r[5]);
}

// A memory poke writes mem_m and the monitor's field text together and returns no messages, with
// or without a trailing line break.
TEST_F(Poke, MemoryGoesThroughTheMonitorsField) {
    auto r = poke("M16", "350");
    EXPECT_EQ(r.efeito, EfeitoPoke::memoria);
    EXPECT_TRUE(r.mensagens.empty());
    EXPECT_EQ(tabelas.mem_m[16], 350);
    EXPECT_EQ(monitor.campo(16), "350");

    EXPECT_EQ(poke("M3", "-12\r\n").efeito, EfeitoPoke::memoria);
    EXPECT_EQ(tabelas.mem_m[3], -12);
    EXPECT_EQ(monitor.campo(3), "-12");
}

// Texts that are not plain integers, including a long digit run, report nao_inteiro and leave both
// the table and the field at 350.
TEST_F(Poke, MemoryWithBadTextChangesNothingAndOpensNoBox) {
    poke("M16", "350");
    for (const char* t : {"x", "", "3.5", "99999999999", "12a", "-", "\r\n"}) {
        const auto r = poke("M16", t);
        EXPECT_EQ(r.efeito, EfeitoPoke::nao_inteiro) << t;
        EXPECT_TRUE(r.mensagens.empty()) << t;
        EXPECT_EQ(tabelas.mem_m[16], 350) << t;
        EXPECT_EQ(monitor.campo(16), "350") << t;
    }
}

TEST_F(Poke, MemoryWhileDebuggingIsOnlyShown) {
    bool depurando = true;
    // While the monitor's debugging predicate returns true, the poked value reaches the field but
    // mem_m stays 0.
    MonitorMemorias m(tabelas, [&] { return depurando; });
    EXPECT_EQ(aplica_poke("M1", "77", tabelas, m).efeito, EfeitoPoke::memoria);
    EXPECT_EQ(m.campo(1), "77");
    EXPECT_EQ(tabelas.mem_m[1], 0);
}

// An unknown item reports item_invalido and leaves bits_i and mem_m unchanged.
TEST_F(Poke, UnknownItemLeavesTheTablesAlone) {
    const TabelasSimulacao antes = tabelas;
    for (const char* item : {"enviadde", "M101", "T1", "I0", "I"})
        EXPECT_EQ(poke(item, "1").efeito, EfeitoPoke::item_invalido) << item;
    EXPECT_TRUE(tabelas.bits_i == antes.bits_i && tabelas.mem_m == antes.mem_m);
}
