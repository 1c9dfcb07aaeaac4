// Communication sheet: the C lines, the schedule and the cycle the choices give, the firmware
// folder check, and what the compile makes of them.

#include "ide/compiler/compilador.h"
#include "ide/planilha/planilha.h"
#include "tests/compiler/construtor.h"
#include "tests/support/pasta_temporaria.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace korvel::planilha;
using Linhas = std::vector<std::string>;

namespace {

// A block's three combos by item index: type (1 read, 2 write), count (1..4, 5 the empty item) and
// first memory (1..20 for M1..M20); {0, 0, 0} is a block not chosen.
struct Escolha {
    int tipo = 0, quantidade = 0, memoria = 0;
};

EstadoPlanilha estado(int temporizador, Escolha b1, Escolha b2 = {}, Escolha b3 = {}) {
    // Fields in file order: timer, the port fixed at item 1, then each block's type, count and
    // first memory.
    return {temporizador,  1,          b1.tipo, b1.quantidade, b1.memoria, b2.tipo,
            b2.quantidade, b2.memoria, b3.tipo, b3.quantidade, b3.memoria};
}

constexpr Escolha leitura(int n, int m) {
    // leitura(n, m) reads n memories starting at M m; escrita does the same for a write.
    return {1, n, m};
}
constexpr Escolha escrita(int n, int m) {
    return {2, n, m};
}

// A read of two memories from M5, without its opening if. It sends "RBM", the first memory, then
// the count. The CRC starts at 0xffff and has each of those bytes subtracted, and it is sent high
// byte then low. Then comes CR 13, and AT moves on to the next block.
const Linhas bloco_leitura_5_2 = {
    "CRC=0xffff;",        "uart_puts(\"RBM\");",    "uart_putc(5);",  "uart_putc(2);",  "CRC=CRC-5-2;",
    "uart_putc(CRC>>8);", "uart_putc(CRC & 0xff);", "uart_putc(13);", "AT[1]=AT[1]+1;", "}"};

Linhas junta(std::initializer_list<Linhas> partes) {
    // Concatenates the groups in the order given.
    Linhas l;
    for (const auto& p : partes)
        l.insert(l.end(), p.begin(), p.end());
    return l;
}

} // namespace

TEST(GeraCodigoComunicacao, ReadBlockAloneGivesTheLinesAndACycleOfEleven) {
    const auto c = gera_codigo_comunicacao(estado(1, leitura(2, 5)));
    // The preamble declares i and toggles the timer input from its own output; the first block
    // always waits for AT 2.
    EXPECT_EQ(c.planilha.linhas,
              junta({{"unsigned char i;", "IT[1]=!T[1];", "if (AT[1]==2) {"}, bloco_leitura_5_2}));
    EXPECT_TRUE(c.planilha.planilha_ativa);
    EXPECT_EQ(c.planilha.ciclo_comunicacao, 11);
    EXPECT_EQ(c.planilha.temporizador, "T1");
}

TEST(GeraCodigoComunicacao, WriteBlockSendsEachMemoryAndCountsBothBytesAsSent) {
    const auto c = gera_codigo_comunicacao(estado(1, leitura(2, 5), escrita(2, 10)));
    // Each memory goes out high byte then low, and its two bytes are subtracted from the CRC. The
    // write's test sits at AT 7, which is 2 + 3 + the read's two memories.
    EXPECT_EQ(
        c.planilha.linhas,
        junta({{"unsigned char i;", "IT[1]=!T[1];", "if (AT[1]==2) {"},
               bloco_leitura_5_2,
               {"if (AT[1]==7) {", "CRC=0xffff;", "uart_puts(\"WBM\");", "uart_putc(10);", "uart_putc(2);",
                "CRC=CRC-10-2;", "uart_putc(M[10]>>8);", "uart_putc(M[10] & 0xff);",
                "CRC=CRC-((M[10]>>8) & 0xff)-(M[10] & 0xff);", "uart_putc(M[11]>>8);",
                "uart_putc(M[11] & 0xff);", "CRC=CRC-((M[11]>>8) & 0xff)-(M[11] & 0xff);",
                "uart_putc(CRC>>8);", "uart_putc(CRC & 0xff);", "uart_putc(13);", "AT[1]=AT[1]+1;", "}"}}));
    EXPECT_EQ(c.planilha.ciclo_comunicacao, 7 + 3 + 2 + 4);
}

TEST(GeraCodigoComunicacao, ScheduleAndCycleFollowTheChosenBlocks) {
    struct Caso {
        const char* nome;
        EstadoPlanilha estado;
        std::vector<int> acumulados; // AT value of each block sent, in order
        int ciclo;
        std::string temporizador;
    };
    // The expected values all fit one pattern. The first block is at AT 2, each next block is at
    // the previous AT + 3 + the previous count, and the cycle is the last AT + 7 + the last count.
    // For read 2, write 1, read 4 that gives 2, 7, 11 and a cycle of 11 + 7 + 4 = 22.
    const Caso casos[] = {
        {"one block", estado(1, leitura(2, 5)), {2}, 11, "T1"},
        {"write of one after a read of two", estado(1, leitura(2, 5), escrita(1, 10)), {2, 7}, 15, "T1"},
        {"three blocks of 2, 1 and 4",
         estado(1, leitura(2, 1), escrita(1, 3), leitura(4, 17)),
         {2, 7, 11},
         22,
         "T1"},
        {"block 3 takes block 2's place", estado(2, leitura(3, 1), {}, escrita(1, 20)), {2, 8}, 16, "T2"},
        {"block 2 half chosen is left out", estado(3, leitura(1, 1), {2, 0, 4}), {2}, 10, "T3"},
        {"empty count item is not chosen",
         estado(1, leitura(4, 1), {1, 5, 4}, leitura(1, 2)),
         {2, 9},
         17,
         "T1"},
        {"first memory M20 with four", estado(1, escrita(4, 20)), {2}, 13, "T1"},
    };
    for (const auto& caso : casos) {
        const auto c = gera_codigo_comunicacao(caso.estado);
        std::vector<int> at;
        for (const auto& e : c.agenda)
            at.push_back(e.acumulado);
        EXPECT_EQ(at, caso.acumulados) << caso.nome;
        EXPECT_EQ(c.planilha.ciclo_comunicacao, caso.ciclo) << caso.nome;
        EXPECT_EQ(c.planilha.temporizador, caso.temporizador) << caso.nome;
        // Every block's test is in the lines, on the sheet's own timer.
        const std::string t(caso.temporizador.substr(1));
        for (int a : at)
            EXPECT_NE(std::find(c.planilha.linhas.begin(), c.planilha.linhas.end(),
                                "if (AT[" + t + "]==" + std::to_string(a) + ") {"),
                      c.planilha.linhas.end())
                << caso.nome << " AT " << a;
    }
}

TEST(GeraCodigoComunicacao, NothingUnlessTheTimerAndBlockOneAreComplete) {
    // A missing timer or an incomplete block 1 gives no lines, no schedule and a cycle of 0, even
    // when a later block is complete.
    const EstadoPlanilha casos[] = {
        estado(0, leitura(2, 5)),            // timer left at "Temporizador"
        estado(1, {1, 2, 0}),                // no first memory
        estado(1, {0, 2, 5}, leitura(1, 1)), // block 1 without a type, block 2 complete
        estado(1, {1, 0, 5}),                // no count
        EstadoPlanilha{},                    // a fresh sheet
    };
    for (const auto& e : casos) {
        const auto c = gera_codigo_comunicacao(e);
        EXPECT_FALSE(c.planilha.planilha_ativa);
        EXPECT_EQ(c.planilha.ciclo_comunicacao, 0);
        EXPECT_TRUE(c.planilha.linhas.empty());
        EXPECT_TRUE(c.agenda.empty());
    }
}

// A block chosen in part, or with the empty count, and a timer or first block that keep the sheet from
// making any code, are named in one notice, by the box and the title the user sees.
TEST(GeraCodigoComunicacao, WhatIsLeftOutIsNamedInOneNotice) {
    // Only the port is chosen; like a fresh sheet, this raises no notice.
    const EstadoPlanilha so_a_porta{0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const struct {
        const char* nome;
        EstadoPlanilha estado;
        const char* aviso; // nullptr: none
    } casos[] = {
        {"all chosen", estado(1, leitura(2, 5), escrita(1, 3)), nullptr},
        {"a fresh sheet", EstadoPlanilha{}, nullptr},
        {"only the port", so_a_porta, nullptr},
        {"block 2 with the empty count", estado(1, leitura(4, 1), {1, 5, 4}, leitura(1, 2)),
         "O código foi gerado sem estes blocos:\n\"Dados - 2\": \"Quantidade de Memórias\" está em branco."},
        {"block 2 half chosen", estado(3, leitura(1, 1), {2, 0, 4}),
         "O código foi gerado sem estes blocos:\n\"Dados - 2\": falta escolher \"Quantidade de Memórias\"."},
        {"block 3 with a type only", estado(1, leitura(1, 1), {}, {1, 0, 0}),
         "O código foi gerado sem estes blocos:\n\"Dados - 3\": falta escolher \"Quantidade de Memórias\" e "
         "\"Memória Inicial\"."},
        {"no timer", estado(0, leitura(2, 5)),
         "Nenhum código foi gerado:\n\"Controle\": falta escolher \"Temporizador\"."},
        {"a timer alone", estado(2, {}),
         "Nenhum código foi gerado:\n\"Dados - 1\": falta escolher \"Tipo\", \"Quantidade de Memórias\" e "
         "\"Memória Inicial\"."},
        {"everything at once", estado(0, {0, 2, 5}, {1, 5, 0}),
         "Nenhum código foi gerado:\n\"Controle\": falta escolher \"Temporizador\".\n\"Dados - 1\": falta "
         "escolher \"Tipo\".\n\"Dados - 2\": falta escolher \"Memória Inicial\"; \"Quantidade de Memórias\" "
         "está "
         "em branco."},
    };
    // A header says whether code was made without the listed blocks or not at all, and each box
    // follows on its own line. Missing combos are joined by commas and "e", and an empty count
    // comes after a semicolon.
    for (const auto& c : casos) {
        const auto r = gera_codigo_comunicacao(c.estado);
        if (!c.aviso) {
            EXPECT_FALSE(r.aviso) << c.nome << ": " << r.aviso->texto;
            continue;
        }
        ASSERT_TRUE(r.aviso) << c.nome;
        EXPECT_EQ(r.aviso->texto, c.aviso) << c.nome;
        EXPECT_EQ(r.aviso->titulo, "Atenção !!!") << c.nome;
    }
}

TEST(GeraCodigoComunicacao, ComboListsHoldTheirTitlesFirst) {
    // Index 0 of each list is its title, so a state index names its item directly: memoria_3[12]
    // is M12. The count list's last item is the empty one.
    EXPECT_EQ(itens_combo(temporizador), (Linhas{"Temporizador", "T1", "T2", "T3"}));
    EXPECT_EQ(itens_combo(porta), (Linhas{"Porta de Comunicação", "Porta1"}));
    EXPECT_EQ(itens_combo(quantidade_1).size(), 5u);
    EXPECT_EQ(itens_combo(quantidade_2).back(), "");
    EXPECT_EQ(itens_combo(memoria_3).size(), 21u);
    EXPECT_EQ(itens_combo(memoria_3)[12], "M12");
}

// The compile takes the timer stored with the lines, and refuses a TON on it.
TEST(CompilaComPlanilha, TheStoredTimerPresetsTheCycleAndItsTonIsRefused) {
    using namespace korvel::compiler::teste;
    // The sheet uses timer 2, and a single read of one memory gives a cycle of 10.
    const auto c = gera_codigo_comunicacao(estado(2, leitura(1, 7)));
    LadderProgram p;
    linha(p, 1, {"I1", "-", "-", "-", "-", "-", "T1|PT 100"});
    auto r = korvel::compiler::compila(p, 24, c.planilha);
    ASSERT_FALSE(r.erro) << r.erro->mensagem.texto;
    // PT[2]=10 presets the sheet's timer to that cycle; the ladder's own T1 does not clash with
    // it.
    EXPECT_NE(std::find(r.linhas_plc.begin(), r.linhas_plc.end(), "PT[2]=10;"), r.linhas_plc.end());

    linha(p, 3, {"I2", "-", "-", "-", "-", "-", "T02|PT 5"});
    r = korvel::compiler::compila(p, 24, c.planilha);
    ASSERT_TRUE(r.erro);
    EXPECT_EQ(r.erro->mensagem.texto,
              "Linha 3: o temporizador T2 é usado pela Planilha de Comunicação. Escolha outro temporizador.");
    EXPECT_EQ(r.erro->mensagem.titulo, "ERRO !!!");
    EXPECT_EQ(std::pair(r.erro->linha, r.erro->coluna), std::pair(3, 7));
    EXPECT_TRUE(r.linhas_plc.empty());

    // An inactive sheet leaves the timer free.
    EXPECT_FALSE(korvel::compiler::compila(p, 24, gera_codigo_comunicacao({}).planilha).erro);
}

TEST(VerificaPastaPlanilha, OnlyModelsThatKnowTheirFolderLookForIt) {
    korvel::teste::PastaTemporaria tmp;
    // Model 1 has the flag, model 24 not.
    const auto erro = verifica_pasta_planilha(tmp.caminho(), 1);
    ASSERT_TRUE(erro);
    EXPECT_EQ(erro->titulo, "ERRO !!!");
    EXPECT_NE(erro->texto.find("firmware_ktrv11"), std::string::npos) << erro->texto;
    EXPECT_FALSE(verifica_pasta_planilha(tmp.caminho(), 24));
    EXPECT_FALSE(verifica_pasta_planilha(tmp.caminho(), 0));
    // The folder name is matched without case.
    std::filesystem::create_directory(tmp.caminho() / "FIRMWARE_KTRV11");
    EXPECT_FALSE(verifica_pasta_planilha(tmp.caminho(), 1));
}
