/*
 * Tests the LD program file. bytes_arquivo_ld and salva_arquivo_ld write 350 records of 508 bytes.
 * Each record holds an operand text and an element text, each stored as a length byte plus 250
 * bytes, followed by six zero bytes. abre_arquivo_ld reads a file back into a LadderProgram and
 * pushes timer and counter presets through a PortaTabelas. The lower steps are also driven
 * directly: registros_de_bytes, registro_estranho, decodifica_registros, empacota_registros and
 * monta_linhas.
 */
#include "ide/editor/arquivo_ld.h"
#include "ide/simulation/porta_tabelas.h"

#include "tests/editor/poe_celula.h"
#include "tests/support/pasta_temporaria.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>

using namespace korvel::editor;
using korvel::Mensagem;
using korvel::editor::teste::poe;
using korvel::simulation::PortaTabelas;
using korvel::simulation::TabelasSimulacao;
using korvel::teste::PastaTemporaria;
namespace fs = std::filesystem;

namespace {

// Reads the whole file as bytes; a file that cannot be opened yields an empty vector.
std::vector<std::uint8_t> le(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Writes the bytes as they are, replacing whatever the file held.
void grava(const fs::path& p, const std::vector<std::uint8_t>& bytes) {
    std::ofstream f(p, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Every kind a file can hold, with its parameters, links and comments of every sort.
std::unique_ptr<LadderProgram> programa_completo(int modelo) {
    auto p = std::make_unique<LadderProgram>();
    p->tipo_controlador = modelo;
    poe(*p, 1, 1, TTipoElemento::NA, "I1");
    poe(*p, 2, 1, TTipoElemento::NF, "R12");
    poe(*p, 3, 1, TTipoElemento::H);
    poe(*p, 4, 1, TTipoElemento::COMP, "COMP", {"M1", ">=", "K100"});
    poe(*p, 7, 1, TTipoElemento::MENU, "Z1", {"10"});
    for (int n = 1; n <= 10; ++n)
        p->mensagem_menu(n) = "M" + std::to_string(n);
    // Non-ASCII text, to check the code-page round trip.
    p->mensagem_menu(3) = "AÇÃO";
    poe(*p, 1, 2, TTipoElemento::NA, "I2");
    p->celula(1, 2).ligacao_vertical = true;
    poe(*p, 7, 2, TTipoElemento::B, "Q1");
    p->celula(3, 3).ligacao_vertical = true; // under an empty cell
    p->rotulo_linha(3) = "";                 // a row joined to the one above
    poe(*p, 7, 3, TTipoElemento::S, "R1");
    poe(*p, 7, 4, TTipoElemento::RE, "R1");
    p->rotulo_linha(4) = "Válvula de saída — nível";
    poe(*p, 1, 5, TTipoElemento::NA, "T1");
    poe(*p, 7, 5, TTipoElemento::TON, "T2", {"PT 150"});
    poe(*p, 7, 6, TTipoElemento::TON, "T3", {"PTM[12]"});
    poe(*p, 7, 7, TTipoElemento::CNT, "C1", {"CP 30"});
    poe(*p, 7, 8, TTipoElemento::CNT, "C2", {"CPM[4]"});
    poe(*p, 7, 9, TTipoElemento::RBL, "L1", {"I[03]"});
    poe(*p, 2, 10, TTipoElemento::MAT, "MAT", {"M1", "+", "K2", "=", "M3"});
    poe(*p, 7, 10, TTipoElemento::FMAT, "FMAT");
    poe(*p, 7, 11, TTipoElemento::FMATU, "", {"L2", "*", "M5", "=", "M6"});
    poe(*p, 7, 12, TTipoElemento::MOV, "m", {"K7", "M8"});
    poe(*p, 7, 13, TTipoElemento::MOVI, "p", {"M9", "M10"});
    p->rotulo_linha(13) = "preço $ R$ 10";
    p->rotulo_linha(1) = "início";
    // The last row (350) and a link in row 349 exercise the grid's far end.
    poe(*p, 6, 350, TTipoElemento::NF, "?");
    p->celula(6, 349).ligacao_vertical = true;
    return p;
}

} // namespace

TEST(ArquivoLD, EmptyModelOneFileIsByteExact) {
    auto p = std::make_unique<LadderProgram>();
    const auto bytes = bytes_arquivo_ld(*p);
    // 350 records times 508 bytes gives 177800.
    ASSERT_EQ(bytes.size(), 177800u);

    std::vector<std::uint8_t> esperado;
    for (int r = 1; r <= 350; ++r) {
        const std::string n = std::to_string(r);
        // Row 1's operand text is "!$01$L1:\r1" followed by seven "!v!L" and "!!!!!": 10 + 28 + 5
        // = 43 bytes. Only row 1 carries the "01$" model header.
        std::string op = "!$" + std::string(r == 1 ? "01$" : "") + "L" + n + ":\r" + n;
        std::string el = "!$L" + n + ":\r" + n;
        for (int c = 1; c <= 7; ++c) {
            op += "!v!L";
            el += "!v!v";
        }
        op += "!!!!!";
        el += "!!!!!";
        for (const std::string* t : {&op, &el}) {
            // A length byte, the text, then zero padding up to 250 bytes; every text here is under
            // 250.
            esperado.push_back(static_cast<std::uint8_t>(t->size()));
            esperado.insert(esperado.end(), t->begin(), t->end());
            esperado.insert(esperado.end(), 250 - t->size(), 0);
        }
        // The six zero bytes that bring the record to 508.
        esperado.insert(esperado.end(), 6, 0);
    }
    EXPECT_EQ(bytes, esperado);
    EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 6), "!$01$");
    // Byte 508 is row 2's length byte, so bytes 509 and 510 begin row 2's text, which has no model
    // header.
    EXPECT_EQ(std::string(bytes.begin() + 509, bytes.begin() + 511), "!$");
    // Bytes 502 to 507 of every record must be zero.
    for (std::size_t r = 0; r < 350; ++r)
        for (std::size_t b = 502; b < 508; ++b)
            ASSERT_EQ(bytes[r * 508 + b], 0) << r;
}

TEST(ArquivoLD, SaveClearReopenGivesTheSameProgramAndBytes) {
    for (int modelo : {9, 12}) {
        SCOPED_TRACE(modelo);
        PastaTemporaria pasta;
        const auto original = programa_completo(modelo);
        const fs::path arq = pasta / "prog.LD";
        ASSERT_EQ(salva_arquivo_ld(arq, *original), std::nullopt);
        const auto gravado = le(arq);
        ASSERT_EQ(gravado.size(), 177800u);

        auto p = std::make_unique<LadderProgram>();
        // The target program starts with another model and a stale menu text, so the load must
        // overwrite both.
        p->tipo_controlador = 1;
        p->mensagem_menu(1) = "velho"; // must not stay in front of the loaded message
        auto sim = std::make_unique<TabelasSimulacao>();
        PortaTabelas porta{*sim};
        // T3's preset is the memory PTM[12], so the load must leave slot 6 holding 55. T2's
        // constant 150 lands in preset_t[5] and C1's 30 in preset_c[7].
        sim->preset_t[6] = 55;
        const auto r = abre_arquivo_ld(arq, *p, porta);
        ASSERT_TRUE(r.aberto);
        EXPECT_TRUE(r.mensagens.empty());
        EXPECT_EQ(*p, *original);
        EXPECT_EQ(p->mensagem_menu(3), "AÇÃO");
        EXPECT_EQ(p->rotulo_linha(3), "");
        EXPECT_EQ(sim->preset_t[5], 150);
        EXPECT_EQ(sim->preset_t[6], 55); // memory preset: untouched
        EXPECT_EQ(sim->preset_c[7], 30);
        EXPECT_EQ(r.tabelas, monta_tabela_programa(*original));

        // Saving the loaded program again must reproduce the first file byte for byte.
        ASSERT_EQ(salva_arquivo_ld(arq, *p), std::nullopt);
        EXPECT_EQ(le(arq), gravado);
    }
}

TEST(ArquivoLD, DamagedFiles) {
    auto completo = programa_completo(12);
    // Rows 20 and 200 get content so that the truncated files below lose non-empty rows.
    completo->celula(2, 20).ligacao_vertical = true;
    poe(*completo, 1, 200, TTipoElemento::NA, "I9");
    const auto bom = bytes_arquivo_ld(*completo);
    auto corta = [&](std::size_t n) { return std::vector<std::uint8_t>(bom.begin(), bom.begin() + n); };

    struct Caso {
        const char* nome;
        std::vector<std::uint8_t> bytes;
        int linhas_iguais; // rows 1..n equal the full program, the rest come out empty
    };
    auto mais_um = bom;
    // A copy of record 1 is appended as record 351, with its first text character changed to 'X'.
    // The file still opens with all 350 rows equal to the program.
    mais_um.insert(mais_um.end(), bom.begin(), bom.begin() + 508);
    mais_um[350 * 508 + 1] = 'X';
    // Twelve whole records plus 300 bytes of the thirteenth: the partial record is dropped and
    // rows 1 to 12 survive.
    auto quebrado = corta(12 * 508 + 300);
    std::vector<Caso> casos = {
        {"dez registros", corta(10 * 508), 10},
        {"351 registros", mais_um, 350},
        {"tamanho fora do múltiplo", quebrado, 12},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        PastaTemporaria pasta;
        grava(pasta / "x.LD", k.bytes);
        auto p = std::make_unique<LadderProgram>();
        auto sim = std::make_unique<TabelasSimulacao>();
        PortaTabelas porta{*sim};
        const auto r = abre_arquivo_ld(pasta / "x.LD", *p, porta);
        ASSERT_TRUE(r.aberto);
        // The model comes from row 1's header; it stays 1 only if no row was read.
        EXPECT_EQ(p->tipo_controlador, k.linhas_iguais > 0 ? 12 : 1);
        for (int row = 1; row <= 350; ++row)
            for (int c = 1; c <= 7; ++c) {
                if (row <= k.linhas_iguais)
                    ASSERT_EQ(p->celula(c, row), completo->celula(c, row)) << row << "," << c;
                else
                    ASSERT_EQ(p->celula(c, row), Celula{}) << row << "," << c;
            }
        // Rows beyond the file come back with the default label "L<row>:".
        if (k.linhas_iguais < 350) {
            EXPECT_EQ(p->rotulo_linha(350), "L350:");
        }
    }
}

TEST(ArquivoLD, RecordLengthBytesRuleOverWhatFollows) {
    auto vazio = std::make_unique<LadderProgram>();
    auto bytes = bytes_arquivo_ld(*vazio);
    // A length byte of 255 reads as 250. Row 1's operand text then runs into zero padding and
    // still parses: token 2 is "v" and the label is "L1:".
    bytes[0] = 255; // above 250: 250 are taken
    bytes[251] = 251;
    // In row 2's element area, every byte from the end of its text up to byte 502 becomes '!',
    // which would add tokens if read. Its length byte keeps them out: tokens 2 to 15 are the seven
    // cells' "v" pairs and token 16 stays empty.
    const std::size_t l2 = bytes[508 + 251]; // row 2: stale bytes after the text are ignored
    for (std::size_t i = 508 + 252 + l2; i < 508 + 502; ++i)
        bytes[i] = '!';
    const auto regs = registros_de_bytes(bytes);
    auto p = std::make_unique<LadderProgram>();
    TabelasPrograma t;
    EXPECT_EQ(decodifica_registros(regs, *p, t), std::nullopt);
    EXPECT_EQ(t.tabela_operandos(1, 2), "v");
    EXPECT_EQ(p->rotulo_linha(1), "L1:");
    EXPECT_EQ(t.tabela_elementos(2, 15), "v");
    EXPECT_EQ(t.tabela_elementos(2, 16), "");
}

TEST(ArquivoLD, TextIsWindows1252OnDisk) {
    auto p = std::make_unique<LadderProgram>();
    p->rotulo_linha(2) = "Ação €";
    p->rotulo_linha(3) = "a→b"; // no such character in the file's code page
    const auto bytes = bytes_arquivo_ld(*p);
    // Row 2's operand text, cut at the length given by its length byte at offset 508.
    const std::string op2(bytes.begin() + 508 + 1, bytes.begin() + 508 + 1 + bytes[508]);
    // In Windows-1252, ç is 0xE7, ã is 0xE3 and € is 0x80.
    EXPECT_EQ(op2.substr(0, 9), "!$A\xE7\xE3o \x80\r");
    PastaTemporaria pasta;
    grava(pasta / "c.LD", bytes);
    auto q = std::make_unique<LadderProgram>();
    auto sim = std::make_unique<TabelasSimulacao>();
    PortaTabelas porta{*sim};
    ASSERT_TRUE(abre_arquivo_ld(pasta / "c.LD", *q, porta).aberto);
    EXPECT_EQ(q->rotulo_linha(2), "Ação €");
    // A character with no Windows-1252 code is written as '?'.
    EXPECT_EQ(q->rotulo_linha(3), "a?b");
}

TEST(ArquivoLD, GarbageNeverCrashesAndKeepsAValidModel) {
    // Random bytes for 350 records plus 77 stray bytes past the last one.
    std::vector<std::uint8_t> lixo(177800 + 77);
    std::uint32_t x = 12345;
    for (auto& b : lixo) {
        // A linear congruential step; only the top byte of the state is used, as the least
        // predictable.
        x = x * 1664525u + 1013904223u;
        b = static_cast<std::uint8_t>(x >> 24);
    }
    // Every text begins as a program's does (or else the file is refused); the rest is noise, and
    // some rows split into tokens.
    for (std::size_t r = 0; r < 350; ++r) {
        // Offsets 1 and 252 are the first characters of a record's operand and element texts.
        lixo[r * 508 + 1] = '!';
        lixo[r * 508 + 252] = '!';
    }
    PastaTemporaria pasta;
    grava(pasta / "lixo.LD", lixo);
    auto p = std::make_unique<LadderProgram>();
    auto sim = std::make_unique<TabelasSimulacao>();
    PortaTabelas porta{*sim};
    const auto r = abre_arquivo_ld(pasta / "lixo.LD", *p, porta);
    EXPECT_TRUE(r.aberto);
    EXPECT_GE(p->tipo_controlador, 1);
    EXPECT_LE(p->tipo_controlador, 71);
    // Whatever was read, writing the program again still yields a full-size file.
    const auto de_novo = bytes_arquivo_ld(*p);
    EXPECT_EQ(de_novo.size(), 177800u);
}

TEST(ArquivoLD, FilesThatAreNoProgramAreRefused) {
    const auto bom = bytes_arquivo_ld(*programa_completo(12));
    std::string linhas;
    while (linhas.size() < 2000)
        linhas += "Lista de compras: pão, leite, café.\r\n";
    auto elemento = bom;
    elemento[5 * 508 + 252] = 'X'; // record 6's element text
    auto operando = bom;
    // The first character of the operand text changes from '!' to '$'.
    operando[349 * 508 + 1] = '$'; // the last record's operand text
    struct Caso {
        const char* nome;
        std::vector<std::uint8_t> bytes;
        int registro; // the first record at fault, 0 for none whole
    };
    const Caso casos[] = {
        {"vazio", {}, 0},
        {"507 bytes", std::vector<std::uint8_t>(bom.begin(), bom.begin() + 507), 0},
        {"texto", std::vector<std::uint8_t>(linhas.begin(), linhas.end()), 1},
        {"elemento", elemento, 6},
        {"operando", operando, 350},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        // registro_estranho gives 0 when the bytes hold no whole record (empty, or only 507
        // bytes). Otherwise it gives the number of the first record whose text does not begin as a
        // program's.
        EXPECT_EQ(registro_estranho(registros_de_bytes(k.bytes)), k.registro);
        PastaTemporaria pasta;
        grava(pasta / "x.LD", k.bytes);
        // The target holds a full model-7 program, so the check can show that a refusal leaves it
        // untouched.
        auto p = programa_completo(7);
        const LadderProgram antes = *p;
        auto sim = std::make_unique<TabelasSimulacao>();
        PortaTabelas porta{*sim};
        const auto r = abre_arquivo_ld(pasta / "x.LD", *p, porta);
        EXPECT_FALSE(r.aberto);
        EXPECT_TRUE(r.recusado);
        EXPECT_EQ(*p, antes);
        ASSERT_EQ(r.mensagens.size(), 1u);
        EXPECT_EQ(r.mensagens[0].titulo, "ERRO !!!");
        // The error message names the full path in quotes.
        EXPECT_NE(r.mensagens[0].texto.find("\"" + (pasta / "x.LD").string() + "\" não é um programa LADDER"),
                  std::string::npos);
    }
    // A program file passes, whatever else is odd about it.
    EXPECT_EQ(registro_estranho(registros_de_bytes(bom)), std::nullopt);
}

TEST(ArquivoLD, ModelHeaderAndComments) {
    struct Caso {
        const char* token1;
        int modelo;
        const char* rotulo1;
        bool aviso;
    };
    const Caso casos[] = {
        {"$12$Partida\r1", 12, "Partida", false},
        {"$07$\r1", 7, "", false},
        {"$00$zero\r1", 5, "zero", true},
        {"$99$\r1", 5, "", true},
        {"$72$x\r1", 5, "x", true},
        {"$1$2$\r1", 5, "1$2$", false}, // not a header: a comment with "$"
        {"sem cr", 5, "L1:", false},
        {"$12$sem cr", 12, "L1:", false},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.token1);
        TabelasPrograma t;
        t.tabela_operandos(1, 1) = k.token1;
        // Row 5's text opens with "$" like every first token, and the rest, "$12$" included, stays
        // in the label. A model header is read only on row 1.
        t.tabela_operandos(5, 1) = "$R$ 5,00 $12$\r5";
        const auto regs = empacota_registros(t);
        auto p = std::make_unique<LadderProgram>();
        // The model starts at 5 to show what is kept when the header is missing, malformed or out
        // of range.
        p->tipo_controlador = 5;
        TabelasPrograma lidas;
        const auto aviso = decodifica_registros(regs, *p, lidas);
        EXPECT_EQ(p->tipo_controlador, k.modelo);
        EXPECT_EQ(p->rotulo_linha(1), k.rotulo1);
        EXPECT_EQ(p->rotulo_linha(5), "R$ 5,00 $12$");
        // Headers out of range (00, 72, 99) keep the model and return a warning, but their digits
        // are still stripped from the label. "$1$2$" has no two-digit header, so it is a plain
        // label.
        EXPECT_EQ(aviso.has_value(), k.aviso);
        if (aviso) {
            EXPECT_EQ(aviso->titulo, "Atenção !!!");
        }
    }
}

TEST(ArquivoLD, MenuCountIsClamped) {
    struct Caso {
        const char* contagem;
        const char* fica;
    };
    for (const Caso& k : {Caso{"10", "10"}, Caso{"0", "0"}, Caso{"3", "3"}, Caso{"11", "10"},
                          Caso{"999999", "10"}, Caso{"-2", "0"}, Caso{"", "0"}, Caso{"x", "0"}}) {
        SCOPED_TRACE(k.contagem);
        TabelasPrograma t;
        // In a row's element text, token 14 is cell 7's kind and token 15 its count. The count is
        // clamped to 0 to 10, and anything non-numeric reads as 0.
        t.tabela_elementos(2, 14) = "MENU";
        t.tabela_elementos(2, 15) = k.contagem;
        auto p = std::make_unique<LadderProgram>();
        auto sim = std::make_unique<TabelasSimulacao>();
        PortaTabelas porta{*sim};
        monta_linhas(*p, porta, t, 1, 0);
        EXPECT_EQ(p->celula(7, 2).parametros[param::preset], k.fica);
    }
}

// Two MENU cells share the one set of ten texts: opening and saving never grows them, and a file
// whose later MENU holds other texts takes the first one's, once.
TEST(ArquivoLD, TwoMenuCellsKeepOneSetOfTexts) {
    PastaTemporaria pasta;
    const fs::path arq = pasta / "menus.LD";
    auto original = std::make_unique<LadderProgram>();
    poe(*original, 1, 3, TTipoElemento::NA, "I1");
    poe(*original, 7, 3, TTipoElemento::MENU, "Z1", {"2"});
    poe(*original, 1, 6, TTipoElemento::NA, "I2");
    poe(*original, 7, 6, TTipoElemento::MENU, "Z1", {"2"});
    original->mensagem_menu(1) = "M1,A,1,0";
    original->mensagem_menu(2) = "M2,NÍVEL,2,1";
    ASSERT_EQ(salva_arquivo_ld(arq, *original), std::nullopt);
    const auto gravado = le(arq);

    // Three rounds of open and save must keep exactly the two texts and the original bytes.
    for (int vez = 1; vez <= 3; ++vez) {
        SCOPED_TRACE(vez);
        auto p = std::make_unique<LadderProgram>();
        auto sim = std::make_unique<TabelasSimulacao>();
        PortaTabelas porta{*sim};
        ASSERT_TRUE(abre_arquivo_ld(arq, *p, porta).aberto);
        EXPECT_EQ(p->mensagem_menu(1), "M1,A,1,0");
        EXPECT_EQ(p->mensagem_menu(2), "M2,NÍVEL,2,1");
        EXPECT_EQ(p->mensagem_menu(3), "");
        ASSERT_EQ(salva_arquivo_ld(arq, *p), std::nullopt);
        EXPECT_EQ(le(arq), gravado);
    }

    // The later MENU row of the file holds other texts.
    auto tabelas = monta_tabela_programa(*original);
    // Row 6, the later MENU row, gets other menu texts in its token. The load keeps row 3's texts,
    // so saving writes the original file again.
    tabelas.tabela_elementos(6, token_mensagens_menu) = "OUTRO,1,1,0;X;;;;;;;;;";
    grava(arq, bytes_registros(empacota_registros(tabelas)));
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        auto p = std::make_unique<LadderProgram>();
        auto sim = std::make_unique<TabelasSimulacao>();
        PortaTabelas porta{*sim};
        ASSERT_TRUE(abre_arquivo_ld(arq, *p, porta).aberto);
        EXPECT_EQ(p->mensagem_menu(1), "M1,A,1,0");
        EXPECT_EQ(p->mensagem_menu(2), "M2,NÍVEL,2,1");
        ASSERT_EQ(salva_arquivo_ld(arq, *p), std::nullopt);
        EXPECT_EQ(le(arq), gravado);
    }
}

TEST(ArquivoLD, LongRowsAreReportedBeforeSaving) {
    auto p = std::make_unique<LadderProgram>();
    EXPECT_TRUE(linhas_excedentes(monta_tabela_programa(*p)).empty());
    EXPECT_EQ(aviso_linhas_excedentes({}, *p), std::nullopt);

    poe(*p, 7, 4, TTipoElemento::MENU, "Z1", {"10"});
    for (int n = 1; n <= 10; ++n)
        p->mensagem_menu(n) = std::string(20, 'A');
    p->rotulo_linha(9) = std::string(45, 'c');
    const auto tabelas = monta_tabela_programa(*p);
    // Only row 4, the MENU row carrying all ten texts, overflows; row 9's 45-character label fits.
    EXPECT_EQ(linhas_excedentes(tabelas), std::vector<int>{4});
    // One accented character is one byte in the file: 232 bytes still fit.
    p->mensagem_menu(1) = std::string(18, 'A') + "Ç";
    p->mensagem_menu(10).clear();
    EXPECT_TRUE(linhas_excedentes(monta_tabela_programa(*p)).empty());

    // Rows are named by number, with their label where it moved with its row.
    p->rotulo_linha(17) = "L18:";
    // Row 4 has its default label and is named by number alone. Row 17 carries "L18:" and is named
    // with it in quotes.
    const auto aviso = aviso_linhas_excedentes({4, 17}, *p);
    ASSERT_TRUE(aviso);
    EXPECT_NE(aviso->texto.find("As linhas 4, 17 (\"L18:\") têm texto demais"), std::string::npos);
}

TEST(ArquivoLD, FailedOpenChangesNothing) {
    PastaTemporaria pasta;
    const auto original = programa_completo(9);
    // A missing file and a folder passed as a file both fail to open.
    for (const fs::path& caminho : {pasta / "nao_existe.LD", pasta.caminho()}) {
        SCOPED_TRACE(caminho.string());
        auto p = std::make_unique<LadderProgram>(*original);
        auto sim = std::make_unique<TabelasSimulacao>();
        PortaTabelas porta{*sim};
        // The preset, the program and the progress object are all given, to show that a failed
        // open touches none of the first two.
        sim->preset_t[5] = 4;
        Progresso prog;
        const auto r = abre_arquivo_ld(caminho, *p, porta, &prog);
        EXPECT_FALSE(r.aberto);
        ASSERT_EQ(r.mensagens.size(), 1u);
        EXPECT_EQ(r.mensagens[0].titulo, "ERRO !!!");
        EXPECT_NE(r.mensagens[0].texto.find(caminho.string()), std::string::npos);
        EXPECT_EQ(*p, *original);
        EXPECT_EQ(sim->preset_t[5], 4);
    }
}

TEST(ArquivoLD, OpenStepsTheProgress) {
    PastaTemporaria pasta;
    auto p = std::make_unique<LadderProgram>();
    ASSERT_EQ(salva_arquivo_ld(pasta / "a.LD", *p), std::nullopt);
    int chamadas = 0;
    Progresso prog;
    prog.mostra = [&](int) { ++chamadas; };
    auto sim = std::make_unique<TabelasSimulacao>();
    PortaTabelas porta{*sim};
    ASSERT_TRUE(abre_arquivo_ld(pasta / "a.LD", *p, porta, &prog).aberto);
    // Both texts of a row have the same length here: its operand text.
    long caracteres = 0;
    const auto t = monta_tabela_programa(*p);
    for (int r = 1; r <= 350; ++r)
        caracteres += static_cast<long>(texto_empacotado(t.tabela_operandos, r).size());
    // 2450 is 350 rows times 7 cells. Progress counts 15 per row, 5 and 10 per cell, and 3 per
    // operand-text character.
    EXPECT_EQ(prog.posicao_progresso, 350 * 15 + 2450 * 5 + 3 * caracteres + 2450 * 10);
    EXPECT_GT(chamadas, 0);
}

TEST(ArquivoLD, SaveReplacesAtomicallyAndReportsErrors) {
    PastaTemporaria pasta;
    const fs::path arq = pasta / "p.LD";
    // A stale 3-byte file must be replaced by a full save.
    grava(arq, {1, 2, 3});
    auto p = programa_completo(3);
    ASSERT_EQ(salva_arquivo_ld(arq, *p), std::nullopt);
    EXPECT_EQ(le(arq), bytes_arquivo_ld(*p));

    // A folder in the way, and a folder that does not exist: a message, the folder stays clean.
    fs::create_directory(pasta / "pasta.LD");
    // Both a target that is a folder and a target inside a missing folder must fail with an error
    // message.
    for (const fs::path& ruim : {pasta / "pasta.LD", pasta / "falta" / "x.LD"}) {
        const auto erro = salva_arquivo_ld(ruim, *p);
        ASSERT_TRUE(erro);
        EXPECT_EQ(erro->titulo, "ERRO !!!");
    }
    // Exactly one regular file remains, p.LD: the failed saves left nothing behind, and p.LD still
    // holds the earlier save.
    int arquivos = 0;
    for (const auto& e : fs::directory_iterator(pasta.caminho()))
        arquivos += e.is_regular_file();
    EXPECT_EQ(arquivos, 1);
    EXPECT_EQ(le(arq), bytes_arquivo_ld(*p));

    // Through a link the linked file is replaced and the link stays.
    fs::create_symlink(arq, pasta / "elo.LD");
    auto vazio = std::make_unique<LadderProgram>();
    ASSERT_EQ(salva_arquivo_ld(pasta / "elo.LD", *vazio), std::nullopt);
    EXPECT_TRUE(fs::is_symlink(pasta / "elo.LD"));
    EXPECT_EQ(le(arq), bytes_arquivo_ld(*vazio));
}

TEST(ArquivoLD, DefaultSuffixAndRefusal) {
    // ".LD" is added only when the name has no extension. A lowercase ".ld" is kept, and a dot in
    // a folder name does not count as an extension.
    EXPECT_EQ(com_extensao_padrao("/tmp/prog"), fs::path("/tmp/prog.LD"));
    EXPECT_EQ(com_extensao_padrao("/tmp/prog.ld"), fs::path("/tmp/prog.ld"));
    EXPECT_EQ(com_extensao_padrao("/tmp/v1.2/prog"), fs::path("/tmp/v1.2/prog.LD"));
    // recusa_abrir refuses during simulation (first argument) or debugging (second), naming which
    // one in its text.
    EXPECT_EQ(recusa_abrir(false, false), std::nullopt);
    const auto sim = recusa_abrir(true, false);
    const auto dep = recusa_abrir(false, true);
    ASSERT_TRUE(sim && dep);
    EXPECT_NE(sim->texto.find("simulação"), std::string::npos);
    EXPECT_NE(dep->texto.find("depuração"), std::string::npos);
    EXPECT_TRUE(ResultadoAbertura::desabilita_simul && ResultadoAbertura::desabilita_depuracao);
}
