// The settings window's rules: which saved topics relink and which captions the buttons take.

#include "simulators/tank_level/ajustes_dde.h"

#include <gtest/gtest.h>

using namespace korvel::simuladores;

// Each row pairs a typed service|topic field with the action expected against the topic in use.
// The same text keeps the link, a new service or a new topic relinks, and text with no bar or with
// an empty side is refused. Only a relink also checks that the returned topic is the field exactly
// as typed.
TEST(AjustesDde, SavingATopicRelinksOnlyToAnotherServiceAndTopic) {
    const std::string em_uso = "Korvel1|Editor LADDER >>> KORVEL1";
    struct Caso {
        const char* campo;
        AcaoTopico acao;
    };
    const Caso casos[] = {
        {"Korvel1|Editor LADDER >>> KORVEL1", AcaoTopico::manter},
        {"project2|Editor LADDER >>> KORVEL1", AcaoTopico::religar},
        {"Korvel1|Outro", AcaoTopico::religar},
        {"Korvel1 Editor LADDER >>> KORVEL1", AcaoTopico::recusar},
        {"", AcaoTopico::recusar},
        {"|Editor LADDER >>> KORVEL1", AcaoTopico::recusar},
        {"Korvel1|", AcaoTopico::recusar},
    };
    for (const auto& c : casos) {
        // Tags each failure with the row's field text, so a failing row names itself.
        SCOPED_TRACE(c.campo);
        const TrocaTopico t = troca_topico(em_uso, c.campo);
        EXPECT_EQ(t.acao, c.acao);
        if (t.acao == AcaoTopico::religar) {
            EXPECT_EQ(t.topico, c.campo);
        }
    }
}

// The typed name replaces the caption unless it is empty, and a lone space is not empty, so it
// still replaces "Liga".
TEST(AjustesDde, AnEmptyNameFieldKeepsTheButtonsCaption) {
    EXPECT_EQ(nome_botao("Liga", "Enche"), "Enche");
    EXPECT_EQ(nome_botao("Liga", ""), "Liga");
    EXPECT_EQ(nome_botao("Liga", " "), " ");
}
