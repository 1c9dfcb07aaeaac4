/*
 * Tests the palette side of the editor. It covers placing elements by button or one-letter key,
 * horizontal and vertical links, inserting and deleting rows, clearing the program, and the rules
 * that refuse a placement. Refusal cases keep a copy of LadderProgram taken before the click. They
 * check that exactly one message comes back while the program, cursor and operand editor stay as
 * they were. Placement cases check the cell kind, companion cells or parameters, and the first
 * entry stage opened. mat_na_linha builds the math row that several refusal and MENU cases reuse.
 */
#include "edicao_fixture.h"

#include <functional>

using namespace korvel;
using namespace korvel::editor;
using korvel::editor::teste::Bancada;
using T = TTipoElemento;

namespace {

// Refusal for contacts, coils, timers, counters, math outputs and comparators placed in a row that
// already holds a math block.
const Mensagem linha_mat{"Linha com Operador matematico", "ERRO !!!", TipoCaixa::titulada};
// Shared by both comparator refusals and by the math block refused in column 7.
const Mensagem comparador{"Célula Inválida para Comparador ou mais de um na mesma linha", titulo_aplicacao,
                          TipoCaixa::aviso};

struct Recusa {
    const char* nome;
    // May be empty, in which case the loop skips it and the case starts from a blank program.
    std::function<void(Bancada&)> prepara;
    int coluna, linha;
    Botao botao;
    Mensagem esperada;
};

// Puts MAT at column 2 with its five placeholder parameters and FMAT at column 7, giving row r the
// shape a math block leaves.
void mat_na_linha(Bancada& b, int r) {
    b.poe(T::MAT, 2, r, "MAT");
    b.cel(2, r).parametros = {"P1", "op", "P2", "=", "R"};
    b.poe(T::FMAT, 7, r, "FMAT");
}

} // namespace

TEST(Paleta, RefusalsShowOneMessageAndChangeNothing) {
    const Recusa casos[] = {
        {"contact in column 7",
         {},
         7,
         3,
         Botao::NA,
         {"Célula Inválida para Contato", titulo_aplicacao, TipoCaixa::aviso}},
        {"closed contact in a math row", [](Bancada& b) { mat_na_linha(b, 4); }, 3, 4, Botao::NF, linha_mat},
        {"coil outside column 7", {}, 3, 3, Botao::B, {"Célula inválida para saída !", "Atenção !!!"}},
        {"movi outside column 7", {}, 1, 1, Botao::MOVI, {"Célula inválida para saída !", "Atenção !!!"}},
        {"timer in a row joined from above",
         [](Bancada& b) { b.cel(4, 1).ligacao_vertical = true; },
         7,
         2,
         Botao::TON,
         {"Não é possivel inserir mais de uma bobina por lógica !", "Atenção !!!"}},
        {"counter in a math row", [](Bancada& b) { mat_na_linha(b, 5); }, 7, 5, Botao::CNT, linha_mat},
        {"math output in a math row", [](Bancada& b) { mat_na_linha(b, 5); }, 7, 5, Botao::FMATU, linha_mat},
        {"comparator in column 7", {}, 7, 2, Botao::COMP, comparador},
        {"second comparator in a row", [](Bancada& b) { b.poe(T::COMP, 1, 2, "COMP"); }, 4, 2, Botao::COMP,
         comparador},
        {"comparator over itself", [](Bancada& b) { b.poe(T::COMP, 4, 2, "COMP"); }, 4, 2, Botao::COMP,
         comparador},
        {"comparator in a math row", [](Bancada& b) { mat_na_linha(b, 2); }, 4, 2, Botao::COMP, linha_mat},
        {"math block in column 7",
         [](Bancada& b) {
             // Contact and links at (1,3) and (3,2) with row 3's label blanked. MAT clicked at
             // (7,3) is then refused with the comparator message.
             b.poe(T::NA, 1, 3, "I1");
             b.cel(1, 3).ligacao_vertical = true;
             b.cel(3, 2).ligacao_vertical = true;
             b.programa.rotulo_linha(3) = "";
         },
         7, 3, Botao::MAT, comparador},
        {"vertical link into a comparator row",
         [](Bancada& b) { b.poe(T::COMP, 2, 6, "COMP"); },
         3,
         5,
         Botao::ligacao_vertical,
         {"Linha com Operador matematico ou comparador", "ERRO !!!"}},
        {"vertical link from a math row",
         [](Bancada& b) { mat_na_linha(b, 5); },
         3,
         5,
         Botao::ligacao_vertical,
         {"Linha com Operador matematico ou comparador", "ERRO !!!"}},
        {"row insert that would drop row 350",
         [](Bancada& b) { b.poe(T::NA, 2, 350, "I1"); },
         1,
         20,
         Botao::insere_linha,
         {"Não é possível inserir uma linha: a linha 350 não está vazia !", "Atenção !!!"}},
        {"row insert that would push a MENU below row 10",
         [](Bancada& b) {
             // MENU in row 10 with count 2. Inserting a row at row 4 would push it to row 11, so
             // the insert is refused.
             b.poe(T::MENU, 7, 10, "Z1");
             b.cel(7, 10).parametros[param::preset] = "2";
         },
         1,
         4,
         Botao::insere_linha,
         {"Não é possível inserir uma linha: o elemento MENU deve ficar entre as linhas 1 e 10 !",
          "Atenção !!!"}},
    };
    for (const Recusa& caso : casos) {
        SCOPED_TRACE(caso.nome);
        Bancada b;
        if (caso.prepara) caso.prepara(b);
        // Copy kept so that any change a refusal made to the program shows up.
        const LadderProgram antes = b.programa;
        const ResultadoEdicao r = b.clica(caso.botao, caso.coluna, caso.linha);
        ASSERT_EQ(r.mensagens.size(), 1u);
        EXPECT_EQ(r.mensagens[0], caso.esperada);
        EXPECT_FALSE(r.desabilita_simul);
        EXPECT_EQ(b.programa, antes);
        // Even a refused click moves the cursor to the clicked cell.
        EXPECT_EQ(b.cursor, (Cursor{caso.coluna, caso.linha}));
        EXPECT_FALSE(b.editor.editor_operando().visivel);
    }
}

TEST(Paleta, PlacementGivesKindCompanionsAndFirstEditor) {
    struct Caso {
        Botao botao;
        int coluna;
        T tipo;
        std::string operando;
        // Braced lists fill leading slots; unnamed slots are empty strings.
        std::array<std::string, param::quantos> parametros;
        Estagio estagio;
        std::string texto;
    };
    const Caso casos[] = {
        {Botao::NA, 2, T::NA, "?", {}, Estagio::operando, "R"},
        {Botao::NF, 6, T::NF, "?", {}, Estagio::operando, "R"},
        {Botao::B, 7, T::B, "?", {}, Estagio::operando, "R"},
        {Botao::S, 7, T::S, "?", {}, Estagio::operando, "R"},
        {Botao::RE, 7, T::RE, "?", {}, Estagio::operando, "R"},
        {Botao::TON, 7, T::TON, "?", {"PT 0"}, Estagio::operando, "T"},
        {Botao::CNT, 7, T::CNT, "?", {"CP 0"}, Estagio::operando, "C"},
        {Botao::RBL, 7, T::RBL, "?", {"IN ?"}, Estagio::operando, "L"},
        {Botao::MOV, 7, T::MOV, "m", {"P1", "P2"}, Estagio::mov_p1, ""},
        {Botao::MOVI, 7, T::MOVI, "p", {"P1", "P2"}, Estagio::mov_p1, ""},
        {Botao::FMATU, 7, T::FMATU, "", {"P1", "op", "P2", "=", "R"}, Estagio::mat_p1, ""},
        {Botao::COMP, 3, T::COMP, "COMP", {"P1", "P2", "P3"}, Estagio::comp_p1, ""},
        {Botao::MAT, 3, T::MAT, "MAT", {"P1", "op", "P2", "=", "R"}, Estagio::mat_p1, ""},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(static_cast<int>(caso.tipo));
        Bancada b;
        // Whatever stood there goes, its preset included.
        b.poe(caso.coluna == 7 ? T::TON : T::NA, caso.coluna, 4, "T9");
        if (caso.coluna == 7) b.cel(7, 4).parametros[param::preset] = "PT 77";
        const ResultadoEdicao r = b.clica(caso.botao, caso.coluna, 4);
        EXPECT_TRUE(r.mensagens.empty());
        // Every successful placement here disables "Simul".
        EXPECT_TRUE(r.desabilita_simul);
        const Celula& c = b.cel(caso.coluna, 4);
        EXPECT_EQ(c.tipo, caso.tipo);
        EXPECT_EQ(c.operando, caso.operando);
        EXPECT_EQ(c.parametros, caso.parametros);
        ASSERT_TRUE(r.editor_aberto.has_value());
        // Contacts, coils, timers, counters and the shift block open on the operand with their
        // prefix. MOV, MOVI, FMATU, COMP and MAT open on their first parameter with empty text.
        EXPECT_EQ(*r.editor_aberto, caso.estagio);
        EXPECT_TRUE(b.editor.editor_operando().visivel);
        EXPECT_EQ(b.editor.editor_operando().texto, caso.texto);
        EXPECT_EQ(b.cursor, (Cursor{caso.coluna, 4}));
    }
}

TEST(Paleta, OutputRulesAtTheEdges) {
    Bancada b;
    // Row 1 has no row above to be joined from.
    EXPECT_TRUE(b.clica(Botao::B, 7, 1).mensagens.empty());
    // The shift block has no math-row check.
    mat_na_linha(b, 5);
    // RBL is placed over the math row and the MAT at column 2 stays.
    const ResultadoEdicao r = b.clica(Botao::RBL, 7, 5);
    EXPECT_TRUE(r.mensagens.empty());
    EXPECT_EQ(b.cel(7, 5).tipo, T::RBL);
    EXPECT_EQ(b.cel(2, 5).tipo, T::MAT);
}

TEST(Paleta, HorizontalLink) {
    Bancada b;
    // Column 7: nothing at all.
    b.poe(T::B, 7, 2, "Q1");
    const LadderProgram antes = b.programa;
    ResultadoEdicao r = b.clica(Botao::H, 7, 2);
    EXPECT_EQ(b.programa, antes);
    EXPECT_TRUE(r.mensagens.empty());
    EXPECT_FALSE(r.desabilita_simul);

    // Over a contact: the operand goes, the cursor steps right, "Simul" stays.
    b.poe(T::NA, 6, 2, "I1");
    // Replaces the contact, clears its operand and moves the cursor to column 7, reported in
    // legenda_coluna as "Col: 7".
    r = b.clica(Botao::H, 6, 2);
    EXPECT_EQ(b.cel(6, 2).tipo, T::H);
    EXPECT_EQ(b.cel(6, 2).operando, "");
    EXPECT_EQ(b.cursor, (Cursor{7, 2}));
    EXPECT_EQ(r.legenda_coluna, "Col: 7");
    EXPECT_FALSE(r.desabilita_simul);

    // Over a comparator its parameters go and "Simul" is disabled.
    b.poe(T::COMP, 3, 2, "COMP");
    b.cel(3, 2).parametros = {"M[1]", ">", "K5"};
    // Over a comparator the parameters are cleared too, and "Simul" is disabled.
    r = b.clica(Botao::H, 3, 2);
    EXPECT_EQ(b.cel(3, 2), (Celula{T::H, "", false, {}}));
    EXPECT_TRUE(r.desabilita_simul);
}

TEST(Paleta, ComparatorCutsTheRowFromItsNeighboursButOnRowOne) {
    Bancada b;
    // Links on rows 1, 3 and 4 at columns 1 and 5, either side of the comparator column 2.
    for (int k : {1, 5}) {
        b.cel(k, 3).ligacao_vertical = true;
        b.cel(k, 4).ligacao_vertical = true;
        b.cel(k, 1).ligacao_vertical = true;
    }
    // Comparator at (2,4) clears the links on rows 3 and 4 in both columns.
    b.clica(Botao::COMP, 2, 4);
    for (int k : {1, 5}) {
        EXPECT_FALSE(b.cel(k, 3).ligacao_vertical);
        EXPECT_FALSE(b.cel(k, 4).ligacao_vertical);
    }
    // On row 1 the link at (1,1) stays.
    b.clica(Botao::COMP, 2, 1);
    EXPECT_EQ(b.cel(2, 1).tipo, T::COMP);
    EXPECT_TRUE(b.cel(1, 1).ligacao_vertical);
}

TEST(Paleta, MathBlockTakesTheWholeRow) {
    Bancada b;
    b.poe(T::NA, 1, 3, "I1");
    b.poe(T::NF, 3, 3, "I2");
    b.poe(T::B, 7, 3, "Q1");
    b.cel(2, 2).ligacao_vertical = true;
    b.cel(4, 3).ligacao_vertical = true;
    // MAT at column 3 turns the contact at column 1 into a bare wire and clears vertical links on
    // rows 2 and 3 in all seven columns. The coil at column 7 becomes FMAT.
    b.clica(Botao::MAT, 3, 3);
    for (int k = 1; k <= 7; ++k) {
        EXPECT_FALSE(b.cel(k, 2).ligacao_vertical);
        EXPECT_FALSE(b.cel(k, 3).ligacao_vertical);
    }
    EXPECT_EQ(b.cel(1, 3), (Celula{T::H, "", false, {}}));
    EXPECT_EQ(b.cel(3, 3).tipo, T::MAT);
    EXPECT_EQ(b.cel(7, 3), (Celula{T::FMAT, "FMAT", false, {}}));

    // A second block keeps the first and the one output cell.
    b.cel(3, 3).parametros[param::mat_p1] = "M[4]";
    // A second MAT in the same row leaves the first block's parameters and the single FMAT output,
    // giving two MAT cells.
    b.clica(Botao::MAT, 5, 3);
    EXPECT_EQ(b.cel(3, 3).parametros[param::mat_p1], "M[4]");
    EXPECT_EQ(b.cel(5, 3).tipo, T::MAT);
    EXPECT_EQ(b.cel(7, 3).tipo, T::FMAT);
    int mats = 0;
    for (int k = 1; k <= 7; ++k)
        mats += b.cel(k, 3).tipo == T::MAT;
    EXPECT_EQ(mats, 2);
}

namespace {

struct CasoLigacao {
    const char* nome;
    // Kinds placed at column 7 of row r and of row r+1.
    T k7, k7_abaixo;
    bool acima, aqui, abaixo; // links (c, r-1), (c, r), (c, r+1)
    int coluna;
    bool fica;                 // link (c, r) afterwards
    // "kept" means unchanged, "" means cleared because r+1 joins r, and "L6:" means the default
    // label came back.
    const char* rotulo_abaixo; // label of r+1 afterwards
    bool mensagem;
};

} // namespace

// Cases traced on row 5. With an output in row 5, a click adds a link and clears row 6's label,
// and a second click removes it and restores "L6:". If a link already sits below at (c,6), nothing
// is removed and one warning comes back. A row without output adds a link only when one arrives
// from above and row 6 has no output. A wire or shift block at column 7 keeps an existing link and
// warns.
TEST(Paleta, VerticalLinkStateMachine) {
    const int r = 5;
    const CasoLigacao casos[] = {
        {"output row adds", T::B, T::vazio, false, false, false, 3, true, "", false},
        {"output row removes", T::TON, T::vazio, false, true, false, 3, false, "L6:", false},
        {"output row, link below first", T::S, T::vazio, false, true, true, 3, true, "kept", true},
        {"output row, column 7", T::B, T::vazio, false, false, false, 7, false, "kept", false},
        {"branch row continues a link from above", T::vazio, T::vazio, true, false, false, 2, true, "",
         false},
        {"branch row, no link from above", T::vazio, T::vazio, false, false, false, 2, false, "kept", false},
        {"branch row, output row below", T::vazio, T::B, true, false, false, 2, false, "kept", false},
        {"branch row removes", T::vazio, T::vazio, false, true, false, 2, false, "L6:", false},
        {"branch row, link below first", T::vazio, T::vazio, true, true, true, 2, true, "kept", true},
        {"wire in column 7 with a link", T::H, T::vazio, false, true, false, 2, true, "kept", true},
        {"wire in column 7 without", T::H, T::vazio, false, false, false, 2, false, "kept", false},
        {"shift block in column 7", T::RBL, T::vazio, false, true, false, 2, true, "kept", true},
        {"both output rows", T::B, T::S, false, false, false, 2, false, "kept", false},
    };
    for (const CasoLigacao& caso : casos) {
        SCOPED_TRACE(caso.nome);
        Bancada b;
        // Empty operand for vazio, so the blank cell matches a fresh one.
        b.poe(caso.k7, 7, r, caso.k7 == T::vazio ? "" : "Q1");
        b.poe(caso.k7_abaixo, 7, r + 1, caso.k7_abaixo == T::vazio ? "" : "Q2");
        b.cel(caso.coluna, r - 1).ligacao_vertical = caso.acima;
        b.cel(caso.coluna, r).ligacao_vertical = caso.aqui;
        b.cel(caso.coluna, r + 1).ligacao_vertical = caso.abaixo;
        // Label set beforehand, so "kept" can only pass if the click left it alone.
        b.programa.rotulo_linha(r + 1) = "kept";
        const ResultadoEdicao res = b.clica(Botao::ligacao_vertical, caso.coluna, r);
        EXPECT_EQ(b.cel(caso.coluna, r).ligacao_vertical, caso.fica);
        EXPECT_EQ(b.programa.rotulo_linha(r + 1), caso.rotulo_abaixo);
        EXPECT_FALSE(res.desabilita_simul);
        if (caso.mensagem) {
            ASSERT_EQ(res.mensagens.size(), 1u);
            EXPECT_EQ(res.mensagens[0], (Mensagem{"A linha vertical abaixo deve ser eliminada primeiro!",
                                                  "Atenção !!!", TipoCaixa::titulada}));
        } else {
            EXPECT_TRUE(res.mensagens.empty());
        }
    }
}

TEST(Paleta, VerticalLinkEdges) {
    Bancada b;
    // A branch row on row 1 has no link arriving from above.
    b.clica(Botao::ligacao_vertical, 2, 1);
    EXPECT_FALSE(b.cel(2, 1).ligacao_vertical);

    // Row 350 has no row below: nothing happens.
    b.poe(T::B, 7, 350, "Q1");
    const LadderProgram antes = b.programa;
    // Row 350 is the last row, so the click leaves the program unchanged with no message.
    const ResultadoEdicao r = b.clica(Botao::ligacao_vertical, 3, 350);
    EXPECT_EQ(b.programa, antes);
    EXPECT_TRUE(r.mensagens.empty());

    // Two links join rows 5 and 6; removing one restores the label although they stay joined.
    b.poe(T::B, 7, 5, "Q1");
    b.clica(Botao::ligacao_vertical, 2, 5);
    // Two links join rows 5 and 6, and row 6's label is blank.
    b.clica(Botao::ligacao_vertical, 4, 5);
    EXPECT_EQ(b.programa.rotulo_linha(6), "");
    // Removing one link restores "L6:" although (2,5) still joins the rows.
    b.clica(Botao::ligacao_vertical, 4, 5);
    EXPECT_EQ(b.programa.rotulo_linha(6), "L6:");
    EXPECT_TRUE(b.cel(2, 5).ligacao_vertical);
}

TEST(Paleta, InsertAndDeleteRows) {
    Bancada b;
    b.poe(T::NA, 1, 5, "I5");
    b.poe(T::B, 7, 5, "Q5");
    b.poe(T::NA, 1, 6, "I6");
    b.programa.rotulo_linha(6) = "seis";

    // Row 1: nothing changes, "Simul" goes off all the same.
    for (Botao botao : {Botao::insere_linha, Botao::elimina_linha}) {
        const LadderProgram antes = b.programa;
        const ResultadoEdicao r = b.clica(botao, 3, 1);
        EXPECT_EQ(b.programa, antes);
        EXPECT_TRUE(r.desabilita_simul);
    }

    b.clica(Botao::B, 7, 9); // an open entry goes with the cleared rows
    // Inserting at row 5 empties row 5 and its label and shifts rows 5 and 6 down one, labels
    // included. The open coil entry at row 9 is closed.
    ResultadoEdicao r = b.clica(Botao::insere_linha, 2, 5);
    EXPECT_TRUE(r.desabilita_simul);
    EXPECT_FALSE(b.editor.editor_operando().visivel);
    EXPECT_EQ(b.cel(1, 5).tipo, T::vazio);
    EXPECT_EQ(b.programa.rotulo_linha(5), "");
    EXPECT_EQ(b.cel(1, 6).operando, "I5");
    EXPECT_EQ(b.cel(7, 6).operando, "Q5");
    EXPECT_EQ(b.cel(1, 7).operando, "I6");
    EXPECT_EQ(b.programa.rotulo_linha(7), "seis");

    // Deleting row 5 shifts everything back up one.
    r = b.clica(Botao::elimina_linha, 2, 5);
    EXPECT_TRUE(r.desabilita_simul);
    EXPECT_EQ(b.cel(1, 5).operando, "I5");
    EXPECT_EQ(b.cel(1, 6).operando, "I6");
    EXPECT_EQ(b.programa.rotulo_linha(6), "seis");

    // Deleting the last row empties it.
    b.poe(T::NF, 3, 350, "R1");
    // Deleting row 350 leaves it empty, with no row to pull up.
    b.clica(Botao::elimina_linha, 1, 350);
    EXPECT_EQ(b.cel(3, 350).tipo, T::vazio);
}

// Every road that removes one of two MENU cells leaves the other with the shared texts.
TEST(Paleta, RemovingOneOfTwoMenusKeepsTheTexts) {
    struct Caso {
        const char* nome;
        std::function<void(Bancada&)> remove; // takes the MENU of row 4 away
        int fica;                             // the row the other MENU stands in afterwards
    };
    const Caso casos[] = {
        {"Delete key",
         [](Bancada& b) {
             b.vai(7, 4);
             b.editor.tecla_pressionada(Tecla::apagar);
         },
         2},
        {"a coil placed over it", [](Bancada& b) { b.clica(Botao::B, 7, 4); }, 2},
        {"a math block placed in its row", [](Bancada& b) { b.clica(Botao::MAT, 3, 4); }, 2},
        {"its row deleted", [](Bancada& b) { b.clica(Botao::elimina_linha, 1, 4); }, 2},
        {"the other's row deleted", [](Bancada& b) { b.clica(Botao::elimina_linha, 1, 2); }, 3},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        Bancada b;
        // Two MENU cells, each with count 2, share menu texts 1 and 2.
        for (int r : {2, 4}) {
            b.poe(T::MENU, 7, r, "Z1");
            b.cel(7, r).parametros[param::preset] = "2";
        }
        b.programa.mensagem_menu(1) = "M1,AAA,1,0";
        b.programa.mensagem_menu(2) = "M2,BB,2,1";
        caso.remove(b);
        EXPECT_EQ(b.cel(7, caso.fica).tipo, T::MENU);
        EXPECT_EQ(b.programa.mensagem_menu(1), "M1,AAA,1,0");
        EXPECT_EQ(b.programa.mensagem_menu(2), "M2,BB,2,1");
    }
}

TEST(Paleta, ClearAsksFirst) {
    Bancada b;
    b.poe(T::NA, 1, 3, "I1");
    b.cel(1, 3).ligacao_vertical = true;
    b.programa.rotulo_linha(4) = "";
    b.programa.rotulo_linha(8) = "bomba";
    const LadderProgram antes = b.programa;
    Mensagem perguntada;
    // The callback gets the question and its return decides. false leaves the program equal to the
    // copy.
    ResultadoEdicao r = b.editor.limpa_programa([&](const Mensagem& m) {
        perguntada = m;
        return false;
    });
    EXPECT_EQ(perguntada,
              (Mensagem{"Deseja apagar todo o programa do editor?", "INFORMAÇÃO", TipoCaixa::pergunta}));
    EXPECT_EQ(b.programa, antes);

    // true resets the program to a default-built LadderProgram and leaves "Simul" enabled.
    r = b.editor.limpa_programa([](const Mensagem&) { return true; });
    EXPECT_EQ(b.programa, LadderProgram{});
    EXPECT_FALSE(r.desabilita_simul);
}

TEST(Paleta, OneLetterShortcuts) {
    Bancada b;
    b.vai(2, 3);
    // 'a' places NA at the cursor and opens its operand editor.
    EXPECT_TRUE(b.editor.tecla_digitada('a').editor_aberto.has_value());
    EXPECT_EQ(b.cel(2, 3).tipo, T::NA);

    // With the operand editor open the letter is the editor's.
    b.editor.tecla_digitada('f');
    EXPECT_EQ(b.cel(2, 3).tipo, T::NA);
    b.entra("1");
    ASSERT_FALSE(b.editor.editor_operando().visivel);
    EXPECT_EQ(b.cel(2, 3).operando, "R1");

    struct Caso {
        char letra;
        Modificadores mod;
        bool simulando;
        T esperado;
    };
    // Upper case works too ('F' gives NF). Ctrl or Alt, simulation mode or an unknown letter leave
    // the cell empty.
    const Caso casos[] = {
        {'F', {}, false, T::NF},
        {'h', {}, false, T::H},
        {'a', {.ctrl = true}, false, T::vazio},
        {'a', {.alt = true}, false, T::vazio},
        {'a', {}, true, T::vazio},
        {'x', {}, false, T::vazio},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.letra);
        Bancada c;
        c.vai(4, 2);
        c.editor.simulando = caso.simulando;
        c.editor.tecla_digitada(caso.letra, caso.mod);
        EXPECT_EQ(c.cel(4, 2).tipo, caso.esperado);
    }
    // Column 7 letters place outputs: b, T, c, m, s and R.
    const std::pair<char, T> saidas[] = {{'b', T::B},   {'T', T::TON}, {'c', T::CNT},
                                         {'m', T::MOV}, {'s', T::S},   {'R', T::RE}};
    for (auto [letra, tipo] : saidas) {
        Bancada c;
        c.vai(7, 2);
        c.editor.tecla_digitada(letra);
        EXPECT_EQ(c.cel(7, 2).tipo, tipo) << letra;
    }
    Bancada v;
    // With a coil in row 2, 'v' at (3,2) adds a vertical link, as in an output row.
    v.poe(T::B, 7, 2, "Q1");
    v.vai(3, 2);
    v.editor.tecla_digitada('v');
    EXPECT_TRUE(v.cel(3, 2).ligacao_vertical);
}
