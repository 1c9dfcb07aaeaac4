// C source generator: the "PLC.c" lines of each output kind and model option, and a syntax check
// of every generated file with the host C compiler.

#include "ide/compiler/compilador.h"
#include "tests/compiler/construtor.h"
#include "tests/support/pasta_temporaria.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

// Handed to posix_spawnp so gcc and the built test program inherit this process's environment,
// including the PATH used to find gcc.
extern char** environ;

using namespace korvel::compiler;
using namespace korvel::compiler::teste;

namespace {

using Linhas = std::vector<std::string>;

// Lines of `timerplc_init` and of `programa` (without the braces).
struct Corpo {
    // Statements found between each function's braces, in the order they were generated.
    Linhas init, prog;
};

// Expects each function as a header line, then "{", then its statements, then "}", with programa's
// "}" as the last line. For the empty model 24 output, the headers sit at 3 and 6, so init is
// [5,5) and prog is [8,8): both are empty. If either header is not found, both lists come back
// empty.
Corpo corpo(const Linhas& l) {
    Corpo c;
    // The match is on the whole line, so model 1's "void extern timerplc_init (void) ..."
    // prototypes are never taken for the headers.
    auto i = std::find(l.begin(), l.end(), "extern timerplc_init(void)");
    auto p = std::find(l.begin(), l.end(), "extern programa(void)");
    if (i == l.end() || p == l.end()) return c;
    // i+2 skips the header and "{". p-1 stops before the "}" that closes timerplc_init, just above
    // programa's header.
    c.init.assign(i + 2, p - 1);
    c.prog.assign(p + 2, l.end() - 1);
    return c;
}

// gcc -std=gnu89 -fsyntax-only on the lines, against the test firmware header; run from an argv.
bool compila_no_host(const Linhas& linhas, std::string& saida) {
    namespace fs = std::filesystem;
    // Holds PLC.c and gcc.log for this one check only.
    korvel::teste::PastaTemporaria tmp;
    const fs::path pasta = tmp.caminho();
    const fs::path fonte = pasta / "PLC.c";
    {
        // Binary mode with an explicit "\r\n" gives CRLF line ends on every host. The inner scope
        // closes the stream, so the file is complete before gcc opens it.
        std::ofstream f(fonte, std::ios::binary);
        for (const auto& l : linhas)
            f << l << "\r\n";
    }
    const fs::path log = pasta / "gcc.log";
    // Lets the generated #include "firmware.h" resolve against the test firmware header directory.
    const std::string inc = std::string("-I") + KORVEL_FIRMWARE_TESTE;
    // -fsyntax-only parses without producing output, and -x c forces C whatever the suffix.
    // Calling a function the header does not declare becomes an error instead of a warning.
    std::vector<std::string> args{
        "gcc", "-std=gnu89", "-fsyntax-only", "-Werror=implicit-function-declaration", inc,
        "-x",  "c",          fonte.string()};
    // The pointers point into the strings in args, which must stay alive until the spawn. The
    // trailing nullptr ends argv as exec requires.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    // gcc's diagnostics on stderr (fd 2) go to the log, which is truncated on each run.
    posix_spawn_file_actions_addopen(&acoes, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    // A nonzero rc means gcc never started. That case is reported on its own, because there is no
    // exit status to read.
    const int rc = posix_spawnp(&pid, "gcc", &acoes, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&acoes);
    if (rc != 0) {
        saida = "gcc não iniciou";
        return false;
    }
    int estado = 0;
    // Blocks until gcc exits, so the log is complete before it is read.
    waitpid(pid, &estado, 0);
    std::ifstream f(log);
    // The generated lines are appended after the diagnostics, so a failure message shows the
    // source gcc rejected.
    saida.assign(std::istreambuf_iterator<char>(f), {});
    for (auto l : linhas)
        saida += "\n" + l;
    // Only a normal exit with status 0 counts as a pass; gcc killed by a signal fails.
    return WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
}

// EXPECT rather than ASSERT: a rejected file is reported with its name and source, and the calling
// test goes on.
void espera_compilavel(const Linhas& l, const char* nome) {
    std::string saida;
    EXPECT_TRUE(compila_no_host(l, saida)) << nome << "\n" << saida;
}

// The lines must appear one after another with nothing between them, not merely in the same order.
bool contem_em_ordem(const Linhas& l, const Linhas& trecho) {
    return std::search(l.begin(), l.end(), trecho.begin(), trecho.end()) != l.end();
}

} // namespace

// With no rungs, model 24 gives exactly nine lines, and both function bodies are empty.
TEST(GeraCodigoC, EmptyProgramOfModel24) {
    LadderProgram p;
    const auto r = compila(p, 24);
    ASSERT_FALSE(r.erro);
    EXPECT_EQ(r.linhas_plc,
              (Linhas{"#include \"firmware.h\"", "#include <avr/eeprom.h>", "int multiplicador;",
                      "extern timerplc_init(void)", "{", "}", "extern programa(void)", "{", "}"}));
    espera_compilavel(r.linhas_plc, "empty");
}

TEST(GeraCodigoC, ModelOptions) {
    LadderProgram p;
    linha(p, 1, {"I1", "-", "-", "-", "-", "-", "Q1"});
    const auto m1 = compila(p, 1).linhas_plc; // section prototypes
    EXPECT_EQ(m1[2], "void extern timerplc_init (void) __attribute__ ((section (\".ini\")));");
    EXPECT_EQ(m1[3], "void extern programa (void) __attribute__ ((section (\".scan\")));");
    espera_compilavel(m1, "model 1");
    const auto m10 = compila(p, 10).linhas_plc; // counter rate
    EXPECT_EQ(m10[2], "float contador,contador2;");
    // Model 10 declares the float rate variables and runs three rate statements before the rung's
    // own Q[1]=I[1];.
    EXPECT_EQ(corpo(m10).prog, (Linhas{"contador2=M[4]*0.0001;", "contador=M[10]/contador2;",
                                       "M[8]=contador;", "Q[1]=I[1];"}));
    espera_compilavel(m10, "model 10");
    const auto m21 = compila(p, 21).linhas_plc; // L1 cleared
    // Model 21 clears L[1] in timerplc_init even though the program never uses L1.
    EXPECT_EQ(corpo(m21).init, (Linhas{"L[1]=0;"}));
    espera_compilavel(m21, "model 21");
}

namespace {

// One output kind: the expected init and prog bodies, and el1/el2, the expected texts in
// expressoes_linha[1][1] and [1][2] for row 1.
struct CasoSaida {
    const char* nome;
    std::function<void(LadderProgram&)> monta;
    Linhas init;
    Linhas prog;
    const char* el1;
    const char* el2;
};

} // namespace

TEST(GeraCodigoC, EachOutputKind) {
    const CasoSaida casos[] = {
        {"coil",
         [](auto& p) {
             linha(p, 1, {"I1", "-", "-", "-", "-", "-", "Q1"});
         },
         {},
         {"Q[1]=I[1];"},
         "I1",
         "Q1"},
        {"seal-in",
         [](auto& p) {
             linha(p, 1, {"I1", "/I2", "-", "-", "-", "-", "Q1"});
             linha(p, 2, {"Q1", "", "", "", "", "", ""});
             // The expected C ORs row 2's Q1 with I1 ahead of the /I2 contact, which is the
             // seal-in shape.
             liga(p, {{1, 1}});
         },
         {},
         {"Q[1]=((I[1] | Q[1]) & !I[2]);"},
         "((I1 OR Q1) AND NOT I2)",
         "Q1"},
        {"wires only drive the coil",
         [](auto& p) {
             // With no contact, the condition is the constant 1, in both C and text.
             linha(p, 1, {"-", "-", "-", "-", "-", "-", "Q1"});
         },
         {},
         {"Q[1]=1;"},
         "1",
         "Q1"},
        {"set and reset",
         [](auto& p) {
             linha(p, 1, {"I1", "-", "-", "-", "-", "-", "S:Q2"});
             linha(p, 2, {"/I2", "-", "-", "-", "-", "-", "R:Q2"});
         },
         {},
         {"if (I[1]) {Q[2]=1;}", "if (!I[2]) {Q[2]=0;}"},
         "I1",
         "SQ2"},
        {"timer",
         [](auto& p) {
             // The preset goes once into PT[1] in init, while each scan copies the rung condition
             // into IT[1]; el2 shows the timer as INT1.
             linha(p, 1, {"I3", "-", "-", "-", "-", "-", "T1|PT 100"});
         },
         {"PT[1]=100;"},
         {"IT[1]=I[3];"},
         "I3",
         "INT1"},
        {"timer, leading zeros",
         [](auto& p) {
             // The C index drops leading zeros (T010 becomes PT[10]), but the text form keeps the
             // name as written (INT010).
             linha(p, 1, {"I3", "-", "-", "-", "-", "-", "T010|PT 0100"});
         },
         {"PT[10]=100;"},
         {"IT[10]=I[3];"},
         "I3",
         "INT010"},
        {"timer from memory",
         [](auto& p) {
             // A memory preset can change at run time, so PT[1]=M[5] is written in every scan
             // instead of once in init.
             linha(p, 1, {"I3", "-", "-", "-", "-", "-", "T1|PTM[5]"});
         },
         {},
         {"PT[1]=M[5];", "IT[1]=I[3];"},
         "I3",
         "INT1"},
        {"counter",
         [](auto& p) {
             linha(p, 1, {"I4", "-", "-", "-", "-", "-", "C2|CP 10"});
         },
         {"CP[2]=10;"},
         {"INC[2]=I[4];"},
         "I4",
         "INC2"},
        {"compare",
         [](auto& p) {
             linha(p, 1, {"-", "-", "-", "-", "-", "-", "Q1"});
             // The comparison is the whole condition: the output is set when it holds and cleared
             // in the else branch, and the text shows it as COMP.
             comp(p, 1, 1, "M[1]", ">", "K100");
         },
         {},
         {"if (M[1]>100){Q[1]=1;}", "else {Q[1]=0;}"},
         "COMP",
         "Q1"},
        {"compare bypassed by a wire branch",
         [](auto& p) {
             linha(p, 1, {"-", "-", "-", "-", "-", "-", "Q1"});
             comp(p, 1, 1, "M[1]", ">", "K100");
             linha(p, 2, {"-", "", "", "", "", "", ""});
             // The wire in row 2 bypasses the comparison, so the condition collapses to 1 and the
             // if/else shape stays.
             liga(p, {{1, 1}});
         },
         {},
         {"if (1){Q[1]=1;}", "else {Q[1]=0;}"},
         "1",
         "Q1"},
        {"move",
         [](auto& p) {
             linha(p, 1, {"I1", "-", "-", "-", "-", "-", ""});
             // With no coil, the move runs only while I1 is on; el2 holds the move's text,
             // destination first.
             mov(p, 1, false, "M[1]", "M[2]");
         },
         {},
         {"if (I[1]){M[2]=M[1];}"},
         "I1",
         "MOVM[2]:=M[1]"},
        {"shift block",
         [](auto& p) {
             // The expected lines show two edge-triggered shifts on I2, guarded by CL[1]. When I1
             // is also on, a 1 is ORed into bit 0; otherwise only the shift runs. CL[1] resets
             // when I2 drops.
             linha(p, 1, {"I2", "-", "-", "-", "-", "-", "L1|I1"});
         },
         {"L[1]=0;", "CL[1]=0;"},
         {"if (!I[2]) {CL[1]=0;}", "if (I[1] & I[2]& !CL[1]){", "L[1]=L[1]<<1;", "L[1]|=(1<<0);", "CL[1]=1;}",
          "if (I[2]& !CL[1]){", "L[1]=L[1]<<1;", "CL[1]=1;}"},
         "I2",
         "L1"},
        {"shift word 10 keeps its number",
         [](auto& p) {
             linha(p, 1, {"I2", "-", "-", "-", "-", "-", "L10|I1"});
         },
         {"L[10]=0;", "CL[10]=0;"},
         {"if (!I[2]) {CL[10]=0;}", "if (I[1] & I[2]& !CL[10]){", "L[10]=L[10]<<1;", "L[10]|=(1<<0);",
          "CL[10]=1;}", "if (I[2]& !CL[10]){", "L[10]=L[10]<<1;", "CL[10]=1;}"},
         "I2",
         "L10"},
        {"math row",
         [](auto& p) {
             // A math row emits its statement with no condition; el1 carries the statement and el2
             // the marker FMAT.
             linha(p, 1, {"-", "-", "-", "-", "-", "-", ""});
             mat(p, 2, 1, "M[3]", "M[1]", "+", "M[2]");
         },
         {},
         {"M[3]=M[1]+M[2];"},
         "M[3]=M[1]+M[2]",
         "FMAT"},
        {"math row, long result",
         [](auto& p) {
             linha(p, 1, {"-", "-", "-", "-", "-", "-", ""});
             // Each operand is cast to long when the result is an L word, so the product is
             // computed in long.
             mat(p, 1, 1, "L[1]", "M[1]", "*", "M[2]");
         },
         {},
         {"L[1]=(long)M[1]*(long)M[2];"},
         "L[1]=M[1]*M[2]",
         "FMAT"},
        {"math in the output column",
         [](auto& p) {
             linha(p, 1, {"I1", "-", "-", "-", "-", "-", ""});
             // In the output column, the math statement is guarded by the row's condition.
             mat(p, 7, 1, "M[3]", "M[1]", "+", "M[2]");
         },
         {},
         {"if (I[1]) (M[3]=M[1]+M[2]);"},
         "I1",
         "M[3]=M[1]+M[2]"},
    };
    // Each case builds a fresh program, so no rung carries over into the next case.
    for (const auto& caso : casos) {
        LadderProgram p;
        caso.monta(p);
        const auto r = compila(p, 24);
        // The message, and its use of r.erro, is only evaluated when the assertion fails, that is,
        // when erro holds a value.
        ASSERT_FALSE(r.erro) << caso.nome << ": " << r.erro->mensagem.texto;
        const auto c = corpo(r.linhas_plc);
        EXPECT_EQ(c.init, caso.init) << caso.nome;
        EXPECT_EQ(c.prog, caso.prog) << caso.nome;
        EXPECT_EQ(r.expressoes.expressoes_linha[1][1], caso.el1) << caso.nome;
        EXPECT_EQ(r.expressoes.expressoes_linha[1][2], caso.el2) << caso.nome;
        // Every case's generated file must also pass gcc, not only match the expected lines.
        espera_compilavel(r.linhas_plc, caso.nome);
    }
}

TEST(GeraCodigoC, CompareRowIsMarked) {
    LadderProgram p;
    linha(p, 1, {"-", "-", "-", "-", "-", "-", "Q1"});
    comp(p, 1, 1, "M[1]", ">", "K100");
    linha(p, 2, {"I1", "-", "-", "-", "-", "-", "Q2"});
    const auto r = compila(p, 1);
    ASSERT_FALSE(r.erro);
    // Only row 1 holds a comparison, so only row 1 is marked; row 2's ordinary contact is not.
    EXPECT_TRUE(r.expressoes.linha_comparacao[1]);
    EXPECT_FALSE(r.expressoes.linha_comparacao[2]);
    // The C condition is the parenthesised comparison, with K100 written as the plain number 100.
    EXPECT_EQ(r.expressoes.expressoes_c[1][1], "(M[1]>100)");
}

// A MAT row's statements run unconditionally and are cut at "&": anything beside them in the row, or
// a row joined to it, would reach C as a broken or meaningless statement. Only a file can hold these.
TEST(GeraCodigoC, MathBlocksOnlyInARowOfTheirOwn) {
    const struct {
        const char* nome;
        std::function<void(LadderProgram&)> monta;
        // Cell where the refusal must point the cursor.
        int linha, coluna;
    } casos[] = {
        {"compare in a math row",
         [](auto& p) {
             linha(p, 1, {"-", "-", "-", "-", "-", "-", ""});
             mat(p, 2, 1, "M[3]", "M[1]", "+", "M[2]");
             // The comparison lands in the same row as the math block.
             comp(p, 1, 1, "M[1]", ">", "K100");
         },
         1, 1},
        {"contact in a math row",
         [](auto& p) {
             linha(p, 1, {"I1", "-", "-", "-", "-", "-", ""});
             mat(p, 2, 1, "M[3]", "M[1]", "+", "M[2]");
         },
         1, 1},
        {"math block before a coil",
         [](auto& p) {
             linha(p, 1, {"I1", "-", "-", "-", "-", "-", ""});
             mat(p, 3, 1, "M[3]", "M[1]", "+", "M[2]");
             // A coil in column 7 of the row that holds the math block.
             celula(p, 7, 1, "Q1");
         },
         1, 3},
        {"math block before a math output",
         [](auto& p) {
             linha(p, 1, {"I1", "-", "-", "-", "-", "-", ""});
             mat(p, 7, 1, "M[5]", "M[1]", "+", "M[2]");
             mat(p, 2, 1, "M[3]", "M[1]", "+", "M[2]");
             mat(p, 7, 1, "M[5]", "M[1]", "+", "M[2]");
         },
         1, 2},
        {"math row joined to a row below",
         [](auto& p) {
             linha(p, 1, {"-", "-", "-", "-", "-", "-", ""});
             mat(p, 2, 1, "M[3]", "M[1]", "+", "M[2]");
             linha(p, 2, {"I1", "I2", "", "", "", "", ""});
             // Joins row 1's math block to row 2's contacts; the refusal points at (1, 2).
             liga(p, {{2, 1}});
         },
         1, 2},
    };
    for (const auto& caso : casos) {
        LadderProgram p;
        caso.monta(p);
        const auto r = compila(p, 24);
        // EXPECT, so every case is tried. The generated lines are printed when a bad row slips
        // through.
        EXPECT_TRUE(r.erro) << caso.nome << "\n" << testing::PrintToString(r.linhas_plc);
        // Without an error there is nothing further to check, and dereferencing erro would be
        // invalid.
        if (!r.erro) continue;
        EXPECT_NE(r.erro->mensagem.texto.find("MAT"), std::string::npos) << r.erro->mensagem.texto;
        EXPECT_EQ(std::pair(r.erro->linha, r.erro->coluna), std::pair(caso.linha, caso.coluna)) << caso.nome;
    }
}

TEST(GeraCodigoC, MenuElement) {
    LadderProgram p;
    linha(p, 1, {"I1", "-", "-", "-", "-", "-", ""});
    // Three messages on row 1. The backslash before the comma does not keep the comma in the text:
    // "Ajuste\" ends there, and its backslash reaches C doubled.
    menu(p, 1, "3", {"M1,Temp \"A\",2,1", "M2,Liga,1,0", "M3,Ajuste\\,3,2"});
    const auto r = compila(p, 24);
    ASSERT_FALSE(r.erro) << r.erro->mensagem.texto;
    const auto c = corpo(r.linhas_plc);
    EXPECT_EQ(c.init, (Linhas{"PT[1]=200;", "PT[2]=50;", "L[1]=1;", "CL[1]=0;",
                              "M[1]=eeprom_read_word(&E[1]);", "M[2]=eeprom_read_word(&E[2]);",
                              "M[3]=eeprom_read_word(&E[3]);", "posicao_display=0;", "menu=0;"}));
    // One flag per message, on mask bits 1, 2 and 4 of L[1]; L[1] wraps back to 1 once it passes
    // 4.
    EXPECT_TRUE(contem_em_ordem(c.prog, {"cont_menu[1]=((L[1] &1)&& (L[1] &1));",
                                         "cont_menu[2]=((L[1] &2)&& (L[1] &2));",
                                         "cont_menu[3]=((L[1] &4)&& (L[1] &4));", "if (L[1]>4) L[1]=1;"}));
    // Message texts reach C escaped.
    EXPECT_TRUE(contem_em_ordem(c.prog, {"if (cont_menu[1] ) {", "lcd_wrstring(\"Temp \\\"A\\\"\",0);"}));
    EXPECT_TRUE(contem_em_ordem(c.prog, {"monta_menu(\"Ajuste\\\\\",10,3,2);", "adj_menu=1;}"}));
    // The menu code closes programa, ending with the key reset.
    EXPECT_EQ(c.prog.back(), "tecla=0;}");
    const auto inicio = std::find(c.prog.begin(), c.prog.end(), "tecla=tecla+1;");
    // Pins the length of the key-handling tail: 44 lines from tecla=tecla+1; to the end. If that
    // line is missing, inicio is end and the difference is 0.
    EXPECT_EQ(c.prog.end() - inicio, 44);
    // The menu's cell in column 3 of the C table holds its message count as given.
    EXPECT_EQ(r.expressoes.expressoes_c[1][3], "3");
    espera_compilavel(r.linhas_plc, "menu");
}

TEST(GeraCodigoC, MenuMessageErrors) {
    const std::pair<const char*, const char*> casos[] = {
        {"M1,Temp,4,1", "Tipo de menu inválido !"},  {"M1,Temp,12,1", "Tipo de menu inválido !"},
        {"M1,Temp,2,5", "Multiplicador inválido !"}, {"M1,Temp,2", "Falta paramentro mensagem!"},
        {"M1,,2,1", "Falta paramentro mensagem!"},
    };
    // Each message is tried alone, on a fresh one-row program.
    for (auto [mensagem, texto] : casos) {
        LadderProgram p;
        linha(p, 1, {"I1", "-", "-", "-", "-", "-", ""});
        menu(p, 1, "1", {mensagem});
        const auto r = compila(p, 24);
        ASSERT_TRUE(r.erro) << mensagem;
        // The box names the MENU's cell, where the cursor goes.
        EXPECT_EQ(r.erro->mensagem.texto, std::string("Linha 1, coluna 7: ") + texto) << mensagem;
        // The error points at the menu's own cell, column 7, not at the rung's contact.
        EXPECT_EQ(std::pair(r.erro->linha, r.erro->coluna), std::pair(1, 7));
        EXPECT_EQ(r.erro->mensagem.titulo, "ERRO !!!");
        // On error, no C line is produced.
        EXPECT_TRUE(r.linhas_plc.empty());
        EXPECT_EQ(r.expressoes.expressoes_linha[1][1], "I1"); // results so far stay
    }
}

TEST(GeraCodigoC, CommunicationSheet) {
    LadderProgram p;
    linha(p, 1, {"I1", "-", "-", "-", "-", "-", "Q1"});
    // Active sheet: cycle 10 on T1, with two statements copied in verbatim.
    PlanilhaComunicacao pl{true, 10, "T1", {"uart_putc(1);", "uart_puts(\"x\");"}};
    const auto r = compila(p, 24, pl);
    ASSERT_FALSE(r.erro);
    EXPECT_EQ(r.linhas_plc[2], "unsigned int CRC;");
    const auto c = corpo(r.linhas_plc);
    // The cycle 10 becomes timer 1's preset, and the sheet's lines run before the rung's
    // statement.
    EXPECT_EQ(c.init, (Linhas{"PT[1]=10;"}));
    EXPECT_EQ(c.prog, (Linhas{"uart_putc(1);", "uart_puts(\"x\");", "Q[1]=I[1];"}));
    pl.ciclo_comunicacao = 0; // inactive without a cycle
    // With cycle 0 the sheet is ignored: the 9 lines of an empty program plus Q[1]=I[1]; make 10.
    EXPECT_EQ(compila(p, 24, pl).linhas_plc.size(), 10u);
    espera_compilavel(r.linhas_plc, "sheet");
}

namespace {

// Runs argv with stdout into `saida`; true when it exits with 0.
bool executa(std::vector<std::string> args, const std::filesystem::path& saida) {
    // Same argv building as compila_no_host, but any program can be run, and the output is kept in
    // a file.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_addopen(&acoes, 1, saida.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Opening the file on fd 1 comes first, so that duplicating 1 onto 2 sends stderr into the
    // same file.
    posix_spawn_file_actions_adddup2(&acoes, 1, 2);
    pid_t pid = 0;
    // A name with no slash, like gcc, is looked up in PATH; the built program is passed as a full
    // path and run as given.
    const int rc = posix_spawnp(&pid, argv[0], &acoes, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&acoes);
    if (rc != 0) return false;
    int estado = 0;
    waitpid(pid, &estado, 0);
    return WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
}

// Reads the whole file; a file that cannot be opened yields an empty string.
std::string le(const std::filesystem::path& p) {
    std::ifstream f(p);
    return {std::istreambuf_iterator<char>(f), {}};
}

// Host tables larger than any model's, filled so that a read past the model's table shows.
constexpr const char* principal_movi = R"(#include <stdio.h>
#include <stdlib.h>
unsigned char I[101], Q[101], R[101], T[101], C[101], CR[101], IT[101], INC[101], RI[11], CL[11];
int M[251], PT[101], CP[101], AT[101], CA[101];
unsigned int E[251];
long L[11];
int timerplc_init(void);
int programa(void);
int main(int argc, char** argv) {
    int i;
    for (i = 0; i <= 250; ++i) M[i] = 1000 + i;
    for (i = 0; i <= 100; ++i) R[i] = 1;
    M[2] = 7;
    R[3] = 0;
    M[5] = atoi(argv[1]);
    M[6] = atoi(argv[2]);
    I[1] = 1;
    timerplc_init();
    programa();
    printf("%d %d\n", M[2], R[3]);
    return 0;
}
)";

} // namespace

// The index of an indirect move is a memory's value at run time; a value outside the model's
// firmware table must not read past it (model 24: M1..M40, R1..R32; model 47: M1..M250, R1..R100).
TEST(GeraCodigoC, IndirectMoveStaysInsideTheModelsTables) {
    // esperado is the line main prints: M[2], then R[3].
    struct Caso {
        int modelo;
        int indice_m, indice_r;
        const char* esperado; // M[2] R[3]
    } casos[] = {
        {24, 40, 64, "1040 1\n"}, {24, 41, 65, "7 0\n"},      {24, 0, 0, "7 0\n"},
        {24, -1, -1, "7 0\n"},    {47, 250, 100, "1250 1\n"}, {47, 41, 33, "1041 1\n"},
    };
    namespace fs = std::filesystem;
    // One temporary folder, with a subfolder per model, so the two builds do not overwrite each
    // other.
    korvel::teste::PastaTemporaria tmp;
    for (int modelo : {24, 47}) {
        LadderProgram p;
        linha(p, 1, {"I1", "-", "-", "-", "-", "-", ""});
        // The two indirect moves take their index from M[5] and M[6], which main sets from argv
        // before running programa.
        mov(p, 1, true, "M[5]", "M[2]");
        linha(p, 2, {"I1", "-", "-", "-", "-", "-", ""});
        mov(p, 2, true, "M[6]", "R[3]");
        const auto r = compila(p, modelo);
        ASSERT_FALSE(r.erro) << modelo;
        const fs::path pasta = tmp.caminho() / std::to_string(modelo);
        fs::create_directories(pasta);
        {
            std::ofstream f(pasta / "PLC.c", std::ios::binary);
            for (const auto& l : r.linhas_plc)
                f << l << "\r\n";
            // Both streams close at the end of the scope, before gcc reads the files.
            std::ofstream(pasta / "principal.c") << principal_movi;
        }
        const fs::path programa = pasta / "movi";
        // PLC.c and principal.c are built into one program; -w silences warnings, and gcc's log is
        // shown if the build fails.
        ASSERT_TRUE(executa({"gcc", "-std=gnu89", "-w", std::string("-I") + KORVEL_FIRMWARE_TESTE, "-o",
                             programa.string(), (pasta / "PLC.c").string(), (pasta / "principal.c").string()},
                            pasta / "gcc.log"))
            << le(pasta / "gcc.log");
        // When the move happens, M[2] shows the source memory: index 40 gives 1040, since main
        // sets M[i] to 1000+i. When it is skipped, M[2] keeps 7 and R[3] keeps 0, the values main
        // set beforehand.
        for (const Caso& c : casos) {
            if (c.modelo != modelo) continue;
            const fs::path saida = pasta / "saida";
            ASSERT_TRUE(
                executa({programa.string(), std::to_string(c.indice_m), std::to_string(c.indice_r)}, saida));
            EXPECT_EQ(le(saida), c.esperado) << "model " << modelo << ", M[5]=" << c.indice_m;
        }
    }
}
