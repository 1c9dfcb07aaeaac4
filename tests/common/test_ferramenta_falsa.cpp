#include "tests/support/ferramenta_falsa.h"

#include <gtest/gtest.h>

using namespace korvel;

// A state machine that starts its next run from inside the end of the previous one, as the build
// does (clean, then make): the fake must have let go of the first run by then.
TEST(FakeToolRunner, RunStartedFromAnEndIsKeptAndEndsInOrder) {
    FakeToolRunner runner;
    std::vector<int> codigos;
    runner.inicia({{"make", "clean"}, "/f"}, [&](const FimFerramenta& fim) {
        codigos.push_back(fim.codigo);
        runner.inicia({{"make"}, "/f"}, [&](const FimFerramenta& f) { codigos.push_back(f.codigo); });
    });
    EXPECT_TRUE(codigos.empty());
    EXPECT_EQ(runner.em_andamento(), 1);

    ASSERT_TRUE(runner.termina(0));
    EXPECT_EQ(runner.em_andamento(), 1);
    ASSERT_TRUE(runner.termina(FimFerramenta::falha_inicio("x")));
    EXPECT_FALSE(runner.termina(0));

    EXPECT_EQ(codigos, (std::vector<int>{0, -1}));
    ASSERT_EQ(runner.execucoes().size(), 2u);
    EXPECT_EQ(runner.execucoes()[0].argv, (std::vector<std::string>{"make", "clean"}));
    EXPECT_EQ(runner.execucoes()[1].argv, (std::vector<std::string>{"make"}));
}

TEST(FimFerramenta, OnlyAZeroExitIsSuccess) {
    EXPECT_TRUE(FimFerramenta::saida_com(0).sucesso());
    EXPECT_FALSE(FimFerramenta::saida_com(1).sucesso());
    EXPECT_FALSE(FimFerramenta::falha_inicio("sem make").sucesso());
    EXPECT_EQ(FimFerramenta::falha_inicio("sem make").codigo, -1);
    FimFerramenta caiu{FimFerramenta::Como::caiu, 0, {}, {}};
    EXPECT_FALSE(caiu.sucesso());
}
