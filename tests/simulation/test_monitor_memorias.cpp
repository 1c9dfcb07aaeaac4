/*
 * Checks MonitorMemorias, the editable view of memories M1 to M250 held in a TabelasSimulacao.
 * Text typed into a field goes through inteiro_do_campo. When the text is accepted and differs
 * from what the field shows, it is stored into mem_m and the field number goes to every observer
 * registered with observa. Refused text gives warning messages instead. The predicate given at
 * construction marks debugging, during which fields only display text. zera_campos resets the
 * fields when the simulation is switched.
 */
#include "ide/simulation/monitor_memorias.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace korvel::simulation {
namespace {

// The one warning every refused text produces; tests compare whole message vectors against copies
// of it.
const Mensagem invalido{"Valor digitado não é um inteiro Válido!!!", "", TipoCaixa::aviso};

class MonitorTeste : public ::testing::Test {
protected:
    // The lambda reads depurando on each call, so setting the member during a test changes the
    // monitor's behaviour without rebuilding it.
    MonitorTeste() : monitor(tabelas, [this] { return depurando; }) {
        // mudados keeps each field number reported to the observer, in call order and with
        // repeats, so tests can count notifications as well as see which fields changed.
        monitor.observa([this](int n) { mudados.push_back(n); });
    }

    // Declared before monitor, which is built on it and on depurando, so both exist when the
    // monitor's constructor runs.
    TabelasSimulacao tabelas;
    bool depurando = false;
    MonitorMemorias monitor;
    std::vector<int> mudados;
};

// A fresh monitor shows "0" in every field but writes nothing, so the 9 already in M5 survives its
// construction; field names are "Mint" plus the number.
TEST_F(MonitorTeste, CreationShowsZeroWithoutStoring) {
    tabelas.mem_m[5] = 9;
    TabelasSimulacao outras;
    outras.mem_m[5] = 9;
    MonitorMemorias novo(outras);
    for (int n = 1; n <= 250; ++n)
        ASSERT_EQ(novo.campo(n), "0");
    EXPECT_EQ(outras.mem_m[5], 9);
    EXPECT_EQ(MonitorMemorias::nome_campo(1), "Mint1");
    EXPECT_EQ(MonitorMemorias::nome_campo(250), "Mint250");
}

// Each accepted text writes only its own memory, and observers hear 7 then 150 in write order.
TEST_F(MonitorTeste, TypedTextStoresOnlyIntoItsMemory) {
    EXPECT_TRUE(monitor.escreve_campo(7, "42").empty());
    EXPECT_EQ(tabelas.mem_m[7], 42);
    EXPECT_TRUE(monitor.escreve_campo(150, "-12").empty());
    EXPECT_EQ(tabelas.mem_m[150], -12);
    for (int n = 1; n <= 250; ++n)
        if (n != 7 && n != 150) {
            ASSERT_EQ(tabelas.mem_m[n], 0) << n;
        }
    EXPECT_EQ(mudados, (std::vector<int>{7, 150}));
}

// Accepted text has an optional sign and decimal digits, leading zeros allowed, within the signed
// 32-bit range; sign alone, spaces, a decimal point, a "$" prefix, an exponent, empty text and
// anything past the range are refused.
TEST_F(MonitorTeste, FieldRule) {
    struct {
        const char* texto;
        bool aceito;
        std::int32_t valor;
    } casos[] = {
        {"0", true, 0},
        {"007", true, 7},
        {"-5", true, -5},
        {"+5", true, 5},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483648LL},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"99999999999999999999", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"x", false, 0},
        {"1.5", false, 0},
        {" 5", false, 0},
        {"5 ", false, 0},
        {"$1F", false, 0},
        {"1e3", false, 0},
        {"?", false, 0},
    };
    for (const auto& c : casos) {
        const auto v = inteiro_do_campo(c.texto);
        EXPECT_EQ(v.has_value(), c.aceito) << c.texto;
        // The value is only compared for accepted cases, and only when one was returned, so a
        // wrong refusal does not also dereference an empty result.
        if (c.aceito && v) {
            EXPECT_EQ(*v, c.valor) << c.texto;
        }
    }
}

// "x" after "17": the field shows empty text, M3 keeps 17, and observers are told twice, once per
// warning.
TEST_F(MonitorTeste, InvalidTextEmptiesWarnsTwiceAndStoresNothing) {
    monitor.escreve_campo(3, "17");
    mudados.clear();
    const auto msgs = monitor.escreve_campo(3, "x");
    EXPECT_EQ(msgs, (std::vector<Mensagem>{invalido, invalido}));
    EXPECT_EQ(monitor.campo(3), "");
    EXPECT_EQ(tabelas.mem_m[3], 17);
    EXPECT_EQ(mudados, (std::vector<int>{3, 3}));

    // Deleting the last digit: the empty text itself is no integer, one message.
    monitor.escreve_campo(4, "8");
    // Empty text yields one warning, not two, and M4 keeps its previous 8.
    EXPECT_EQ(monitor.escreve_campo(4, ""), (std::vector<Mensagem>{invalido}));
    EXPECT_EQ(tabelas.mem_m[4], 8);
    // A minus sign alone, and a value beyond 32 bits, are refused the same way.
    EXPECT_EQ(monitor.escreve_campo(4, "-").size(), 2u);
    // escreve_valor takes a wider integer; 4294967296 is 2^32, outside 32 bits, and is refused
    // with the same two warnings as bad text.
    EXPECT_EQ(monitor.escreve_valor(4, 4294967296LL).size(), 2u);
    EXPECT_EQ(tabelas.mem_m[4], 8);
}

TEST_F(MonitorTeste, SameTextIsNoChange) {
    // The comparison is against the shown text, not the memory: the field still shows "0", so
    // typing "0" is no change and the 55 stays.
    tabelas.mem_m[9] = 55; // e.g. changed behind the monitor's back
    EXPECT_TRUE(monitor.escreve_campo(9, "0").empty());
    EXPECT_EQ(tabelas.mem_m[9], 55);
    EXPECT_TRUE(mudados.empty());
}

// zera_campos stores 0 only where the field showed something other than "0". M3 and M250 are
// cleared and reported, while M8, changed directly but still shown as "0", keeps 77 and is not
// reported.
TEST_F(MonitorTeste, SwitchingTheSimulationZeroesOnlyWhatShowedAnotherValue) {
    monitor.escreve_campo(3, "5");
    monitor.escreve_campo(250, "-1");
    tabelas.mem_m[8] = 77; // shown as "0": the switch leaves it
    mudados.clear();
    EXPECT_TRUE(monitor.zera_campos().empty());
    EXPECT_EQ(tabelas.mem_m[3], 0);
    EXPECT_EQ(tabelas.mem_m[250], 0);
    EXPECT_EQ(tabelas.mem_m[8], 77);
    EXPECT_EQ(mudados, (std::vector<int>{3, 250}));
    for (int n = 1; n <= 250; ++n)
        ASSERT_EQ(monitor.campo(n), "0");

    // An emptied field is cleared too.
    tabelas.mem_m[6] = 4;
    // An emptied field differs from "0", so the next zera_campos writes 0 into M6 even though its
    // 4 was never typed.
    monitor.escreve_campo(6, "");
    monitor.zera_campos();
    EXPECT_EQ(tabelas.mem_m[6], 0);
}

// While the predicate is true, any text, even refused text, is shown as typed with no message, and
// nothing reaches the tables.
TEST_F(MonitorTeste, WhileDebuggingFieldsShowWithoutStoring) {
    monitor.escreve_campo(2, "10");
    depurando = true;
    for (int n = 1; n <= 250; ++n)
        ASSERT_TRUE(monitor.escreve_campo(n, "?").empty()) << n;
    EXPECT_TRUE(monitor.escreve_campo(2, "1234").empty());
    EXPECT_TRUE(monitor.escreve_campo(5, "x").empty());
    EXPECT_EQ(monitor.campo(2), "1234");
    EXPECT_EQ(monitor.campo(5), "x");
    EXPECT_EQ(tabelas.mem_m[2], 10);
    EXPECT_EQ(tabelas.mem_m[5], 0);

    // After debugging the next change stores again.
    depurando = false;
    // Once debugging ends, "11" differs from the shown "1234", so it is stored at once.
    EXPECT_TRUE(monitor.escreve_campo(2, "11").empty());
    EXPECT_EQ(tabelas.mem_m[2], 11);
}

// Field numbers outside 1 to 250 throw std::out_of_range, for reads as well as writes, before any
// observer is called.
TEST_F(MonitorTeste, FieldOutsideTheRangeThrows) {
    EXPECT_THROW(monitor.escreve_campo(0, "1"), std::out_of_range);
    EXPECT_THROW(monitor.escreve_campo(251, "1"), std::out_of_range);
    EXPECT_THROW((void)monitor.campo(251), std::out_of_range);
    EXPECT_TRUE(mudados.empty());
}

} // namespace
} // namespace korvel::simulation
