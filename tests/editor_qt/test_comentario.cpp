/*
 * Checks the row-comment helpers: which characters a comment may hold, how filtra_comentario drops
 * the others and cuts at 45 characters, which row a vertical position falls on, and that
 * confirma_comentario writes only rows 1 to 350.
 */
#include "ide/editor/comentario.h"

#include <gtest/gtest.h>

using namespace korvel::editor;

TEST(Comentario, AcceptedCharacters) {
    const struct {
        char32_t c;
        bool valido;
    } casos[] = {
        {U'a', true},  {U' ', true},   {U'é', true},   {U'€', true},   {U'$', true},
        {U'!', false}, {U'\r', false}, {U'\n', false}, {U'中', false}, {U'\U0001F600', false},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(caractere_comentario_valido(caso.c), caso.valido) << static_cast<unsigned>(caso.c);
}

TEST(Comentario, FilterDropsWhatTheFileCannotKeepAndCutsAt45) {
    EXPECT_EQ(filtra_comentario("Liga! motor\r"), "Liga motor");
    EXPECT_EQ(filtra_comentario("Ação €5 中"), "Ação €5 ");
    EXPECT_EQ(filtra_comentario("a\xff\xc3"), "a"); // broken UTF-8 loses only its own bytes
    EXPECT_EQ(filtra_comentario(std::string(60, 'x')), std::string(45, 'x'));
    std::string acentos;
    for (int i = 0; i < 50; ++i)
        acentos += "é";
    const std::string filtrado = filtra_comentario(acentos);
    EXPECT_EQ(filtrado.size(), 90u); // 45 characters of two bytes each
}

TEST(Comentario, RowUnderTheEditor) {
    // Rows are 82 pixels apart starting at 62: 62 is row 1, 82 × 349 + 62 is row 350, and 61 falls
    // above row 1 and gives 0.
    EXPECT_EQ(linha_sob_editor_comentario(62), 1);
    EXPECT_EQ(linha_sob_editor_comentario(82 + 62), 2);
    EXPECT_EQ(linha_sob_editor_comentario(82 * 349 + 62), 350);
    EXPECT_EQ(linha_sob_editor_comentario(61), 0);
}

TEST(Comentario, EnterWritesTheRowLabel) {
    LadderProgram p;
    EXPECT_TRUE(confirma_comentario(p, 5, "Esteira! 2"));
    EXPECT_EQ(p.rotulo_linha(5), "Esteira 2");
    EXPECT_TRUE(confirma_comentario(p, 6, ""));
    EXPECT_EQ(p.rotulo_linha(6), "");
    const LadderProgram antes = p;
    // Rows 0 and 351 are outside 1 to 350: both are refused and the program stays equal to its
    // copy.
    EXPECT_FALSE(confirma_comentario(p, 0, "x"));
    EXPECT_FALSE(confirma_comentario(p, 351, "x"));
    EXPECT_EQ(p, antes);
}
