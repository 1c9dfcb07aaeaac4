// The compile driver on scripted tool runs: every end state, the report's texts, the button gating
// and what reaches the firmware folder. A "build" here is the test writing the image itself.

#include "ide/compiler/driver.h"
#include "ide/compiler/ferramentas.h"
#include "tests/compiler/construtor.h"
#include "tests/support/ferramenta_falsa.h"
#include "tests/support/pasta_temporaria.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;
using namespace korvel;
using namespace korvel::compiler;
using namespace korvel::modelos;
using korvel::compiler::teste::linha;

namespace {

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string le(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// Binary and truncating, so the text lands byte for byte.
void escreve(const fs::path& p, const std::string& texto) {
    std::ofstream(p, std::ios::binary) << texto;
}

// Intel HEX records of `n` bytes from `endereco` on, 16 per record.
std::string registros(unsigned endereco, int n) {
    // Each record is ':' + byte count + 16-bit address + type 00 + data bytes of 0xAA + checksum.
    // E.g. 16 bytes at 0: sum 16 + 0 + 0 + 16 × 0xAA = 0xAB0, low byte 0xB0, checksum 0x100 - 0xB0
    // = 0x50. A count not divisible by 16 ends with a shorter record.
    std::string t;
    for (int feito = 0; feito < n; feito += 16) {
        const int c = std::min(16, n - feito);
        const unsigned a = endereco + static_cast<unsigned>(feito);
        unsigned soma = static_cast<unsigned>(c) + (a >> 8) + (a & 0xff);
        char b[80];
        std::snprintf(b, sizeof b, ":%02X%04X00", c, a & 0xffff);
        t += b;
        for (int i = 0; i < c; ++i) {
            std::snprintf(b, sizeof b, "%02X", 0xAA);
            t += b;
            soma += 0xAA;
        }
        std::snprintf(b, sizeof b, "%02X\r\n", (0x100 - (soma & 0xff)) & 0xff);
        t += b;
    }
    return t;
}

// What our makefile leaves: firmware, then the configuration block, then the program.
std::string imagem(const TModeloControlador& m, int bytes_programa, int bytes_bloco = 32) {
    // For model 1 with 1256 program bytes and a 32-byte block, this is 4 + 2 + 79 records plus the
    // end record: 86 lines.
    return registros(0, 64) + registros(m.mapa.inicio_bloco, bytes_bloco) +
           registros(m.mapa.inicio_programa, bytes_programa) + ":00000001FF\r\n";
}

// Stands in for the compile window and records each call; ordem keeps the sequence of opens,
// closes, results and messages so tests can check their order.
struct Visor : VisorCompilacao {
    std::map<BotaoCompilacao, bool> botoes;
    bool status_aberto = false;
    int lampadas_verdes = 0;
    int posicao = -1;
    int maximo = maximo_progresso;
    std::string util, programa, dados, usada, texto_resultado;
    CorRelatorio cor_programa = CorRelatorio::preto, cor_resultado = CorRelatorio::preto;
    std::vector<Mensagem> mensagens;
    std::vector<std::string> ordem; // "abre", "fecha", "resultado:<texto>", "mostra"

    // Only buttons the driver set are stored; tests read with operator[], which yields false for
    // an unset button, and use count to tell unset from disabled.
    void habilita(BotaoCompilacao b, bool h) override { botoes[b] = h; }
    // Opening resets the report to its empty texts, which the too-large case expects to read back.
    void abre_status() override {
        status_aberto = true;
        lampadas_verdes = 0;
        util = programa = dados = "0  Bytes";
        usada = "0 %";
        texto_resultado = "-";
        ordem.push_back("abre");
    }
    void fecha_status() override {
        status_aberto = false;
        ordem.push_back("fecha");
    }
    // Keeps the highest step reported, so lamps never turn back off.
    void passo_concluido(int passo) override { lampadas_verdes = std::max(lampadas_verdes, passo); }
    void progresso(int p) override { posicao = p; }
    void progresso_maximo(int m) override { maximo = m; }
    void memoria_util(long long b) override { util = std::to_string(b) + "  Bytes"; }
    void memoria_programa(long long b, CorRelatorio c) override {
        programa = std::to_string(b) + "  Bytes";
        cor_programa = c;
    }
    void memoria_dados(long long b) override { dados = std::to_string(b) + "  Bytes"; }
    void memoria_usada(const std::string& t) override { usada = t; }
    void resultado(const std::string& t, CorRelatorio c) override {
        texto_resultado = t;
        cor_resultado = c;
        ordem.push_back("resultado:" + t);
    }
    void mostra(const Mensagem& m) override {
        mensagens.push_back(m);
        ordem.push_back("mostra");
    }
};

const BotaoCompilacao compila_b = BotaoCompilacao::compila, conecta = BotaoCompilacao::conecta,
                      depuracao = BotaoCompilacao::depuracao, simul = BotaoCompilacao::simul;

// Each test gets a fresh temporary folder, fake tool runner and window, and a two-row program: I1
// and /I2 to coil Q1, and R3 to timer T1 with preset "PT 100". The driver is declared after the
// runner and the window so both exist when it is built.
class Driver : public ::testing::Test {
protected:
    korvel::teste::PastaTemporaria tmp;
    FakeToolRunner runner;
    Visor visor;
    DriverCompilacao driver{runner, visor};
    editor::LadderProgram programa;
    std::vector<ConclusaoCompilacao> fins;

    Driver() {
        linha(programa, 1, {"I1", "/I2", "-", "-", "-", "-", "Q1"});
        linha(programa, 2, {"R3", "-", "-", "-", "-", "-", "T1|PT 100"});
        // Every completion is kept, so tests can check that exactly one arrived.
        driver.ao_concluir = [this](const ConclusaoCompilacao& c) { fins.push_back(c); };
    }

    TModeloControlador modelo_(int n) { return *modelo(n); }
    // The model's folder name is stored with a leading backslash and backslash separators; they
    // become a path under the temporary folder, which is created.
    fs::path pasta(int n) {
        std::string s = std::string(modelo_(n).pasta_firmware.substr(1));
        for (char& c : s)
            if (c == '\\') c = '/';
        const fs::path p = tmp.caminho() / s;
        fs::create_directories(p);
        return p;
    }

    // The program and the request both carry the model; both folders point to the temporary one.
    bool inicia(int n) {
        programa.tipo_controlador = n;
        PedidoCompilacao pedido;
        pedido.programa = &programa;
        pedido.tipo_controlador = n;
        pedido.dir_inicial = tmp.caminho();
        pedido.dir_base = tmp.caminho();
        return driver.inicia(pedido);
    }

    // Ends "make clean" and then "make", leaving `hex` as the build's image (empty: none).
    void monta(int n, const std::string& hex, int codigo_make = 0) {
        // Ends "make clean" successfully; the image is written only after that, so it exists when
        // "make" ends, as in a real build.
        ASSERT_TRUE(runner.termina(0));
        if (!hex.empty()) escreve(pasta(n) / "PLC_download.hex", hex);
        FimFerramenta fim = FimFerramenta::saida_com(codigo_make);
        fim.saida = "avr-gcc ... saída da montagem\n";
        ASSERT_TRUE(runner.termina(fim));
    }
};

} // namespace

// Model 1: 1256 of 2512 gives "50,00 %" and 1 of 3 gives "33,33 %". Model 68 follows its own rule:
// half its useful memory reads "46,60 %", and the two small programs read "0,0 %" with one
// decimal.
TEST(MemoriaUsada, PercentageWithCommaAndModel68Rule) {
    const struct {
        int modelo;
        long long programa, util;
        const char* texto;
    } casos[] = {
        {1, 1256, 2512, "50,00 %"},    {1, 2512, 2512, "100,00 %"}, {1, 1, 3, "33,33 %"},
        {68, 17912, 35824, "46,60 %"}, {68, 1000, 35824, "0,0 %"},  {68, 1218, 35824, "0,0 %"},
        {40, 0, 18416, "0,00 %"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(texto_memoria_usada(c.modelo, c.programa, c.util), c.texto)
            << c.modelo << " " << c.programa;
}

// The build tools run in the model's folder; model 68 runs monta.sh from its folder, a given tool
// path replaces the first argument, and model 71 gets no avrdude run.
TEST(Ferramentas, ArgumentListsOfTheBuildAndTheAvrdudeWrite) {
    const fs::path pasta = "/base/firmware_ktrv11";
    EXPECT_EQ(executa_make_clean(pasta), (ExecucaoFerramenta{{"make", "clean"}, pasta}));
    EXPECT_EQ(executa_make(*modelo(1), pasta), (ExecucaoFerramenta{{"make"}, pasta}));
    const fs::path usb = "/base/firmware_ktrv13/USER_RV13";
    EXPECT_EQ(executa_make(*modelo(68), usb),
              (ExecucaoFerramenta{{"/base/firmware_ktrv13/USER_RV13/monta.sh"}, usb}));
    EXPECT_EQ(executa_make_clean(usb, {"/opt/avr/make", "x"}).argv.front(), "/opt/avr/make");

    // Model 1 on COM3; the port reaches avrdude as one argument whatever it holds.
    EXPECT_EQ(
        grava_avrdude(*modelo(1), pasta, "COM3"),
        (ExecucaoFerramenta{
            {"avrdude", "-P", "COM3", "-p", "m8", "-c", "avr910", "-U", "flash:w:PLC_download.hex"}, pasta}));
    EXPECT_EQ(grava_avrdude(*modelo(1), pasta, "/dev/tty USB0;rm")->argv[2], "/dev/tty USB0;rm");
    EXPECT_EQ(grava_avrdude(*modelo(46), pasta, "/dev/ttyS0")->argv[4], "m164p");
    EXPECT_EQ(parte_avrdude_instalada("m644"), "m644");
    EXPECT_FALSE(grava_avrdude(*modelo(71), pasta, "COM1"));
}

TEST(Ferramentas, FolderNamesResolveWhateverTheirCase) {
    korvel::teste::PastaTemporaria tmp;
    fs::create_directories(tmp.caminho() / "FIRMWARE_KTRV13_8di8do2ai2ao_oem" / "user_rv13");
    // The folder on disk differs from the table in case on both levels and is still found.
    EXPECT_EQ(pasta_firmware_de(tmp.caminho(), modelo(68)->pasta_firmware),
              tmp.caminho() / "FIRMWARE_KTRV13_8di8do2ai2ao_oem" / "user_rv13");
    // A missing folder keeps the table's spelling; ".." never climbs out of the base.
    EXPECT_EQ(pasta_firmware_de(tmp.caminho(), "\\firmware_ktrv11"), tmp.caminho() / "firmware_ktrv11");
    EXPECT_EQ(pasta_firmware_de(tmp.caminho(), "\\..\\x"), tmp.caminho() / "x");
}

// The first argument moves by the step; reaching the maximum wraps to 0, e.g. 79800 + 200 = 80000
// gives 0.
TEST(Ferramentas, WaitStepWrapsAtTheMaximum) {
    EXPECT_EQ(avanca_barra(0, 200, 80000), 200);
    EXPECT_EQ(avanca_barra(79800, 200, 80000), 0);
    EXPECT_EQ(avanca_barra(79900, 200, 80000), 0); // past the maximum: held there, then back to 0
    EXPECT_EQ(avanca_barra(100, 40, 80000), 140);
}

TEST_F(Driver, FittingImageGivesTheBlueReportAndEnablesWriteAndSimulation) {
    const fs::path p = pasta(1);
    // A stale image is left in place; the driver must delete it before building.
    escreve(p / "PLC_download.hex", "stale");
    ASSERT_TRUE(inicia(1));
    EXPECT_TRUE(driver.executando());
    EXPECT_FALSE(visor.botoes[compila_b]);
    EXPECT_FALSE(visor.botoes[conecta]);
    EXPECT_FALSE(visor.botoes[depuracao]);
    EXPECT_EQ(driver.modelo_compilado(), 1);
    // One lamp is lit before any tool ends.
    EXPECT_EQ(visor.lampadas_verdes, 1);
    EXPECT_FALSE(inicia(1)) << "a second compile while one runs";

    // The source is written before the tools run, the old image is gone, and the runs are exactly
    // "make clean" then "make" in the model's folder.
    EXPECT_FALSE(fs::exists(p / "PLC_download.hex"));
    const std::string fonte = le(p / "PLC.c");
    EXPECT_NE(fonte.find("\r\n"), std::string::npos);
    // The first line break is CRLF, and the next check shows the file ends with CRLF.
    EXPECT_EQ(fonte.find('\n', 0) - 1, fonte.find('\r', 0));
    EXPECT_EQ(fonte.size() - 2, fonte.rfind("\r\n"));
    // Only "make clean" has started; "make" waits for it to end.
    ASSERT_EQ(runner.execucoes().size(), 1u);
    EXPECT_EQ(runner.execucoes()[0], executa_make_clean(p));

    // The wait moves the bar by 200 per tick.
    const int antes = driver.posicao_progresso();
    driver.tick();
    EXPECT_EQ(driver.posicao_progresso(), antes + 200);

    monta(1, imagem(modelo_(1), 1256, 32));
    ASSERT_EQ(runner.execucoes().size(), 2u);
    EXPECT_EQ(runner.execucoes()[1], executa_make(modelo_(1), p));

    EXPECT_FALSE(driver.executando());
    EXPECT_TRUE(visor.status_aberto);
    EXPECT_EQ(visor.lampadas_verdes, 3);
    // Reading the image stepped the bar once per line of the file (86 lines), to its end.
    EXPECT_EQ(visor.maximo, 85);
    EXPECT_EQ(visor.posicao, 85);
    EXPECT_EQ(visor.util, "2512  Bytes");
    EXPECT_EQ(visor.programa, "1256  Bytes");
    EXPECT_EQ(visor.cor_programa, CorRelatorio::preto);
    EXPECT_EQ(visor.dados, "32  Bytes");
    // 1256 / 2512 = 50,00 %, with the model's 2512 bytes shown as useful memory.
    EXPECT_EQ(visor.usada, "50,00 %");
    EXPECT_EQ(visor.texto_resultado, "Programa Compilado");
    EXPECT_EQ(visor.cor_resultado, CorRelatorio::azul);
    EXPECT_TRUE(visor.botoes[compila_b]);
    EXPECT_TRUE(visor.botoes[conecta]);
    EXPECT_TRUE(visor.botoes[simul]);
    // Debug stays off for model 1; models 21 and 26 below turn it on.
    EXPECT_FALSE(visor.botoes[depuracao]);
    EXPECT_TRUE(visor.mensagens.empty());
    EXPECT_TRUE(fs::exists(p / "PLC_download.hex"));

    ASSERT_EQ(fins.size(), 1u);
    const ConclusaoCompilacao& c = fins[0];
    EXPECT_EQ(c.fim, FimCompilacao::cabe);
    ASSERT_TRUE(c.imagem);
    EXPECT_EQ(c.imagem->bytes_programa, 1256);
    EXPECT_EQ(c.mapa, modelo_(1).mapa);
    ASSERT_TRUE(c.expressoes);
    EXPECT_FALSE(c.expressoes->expressoes_linha[1][1].empty());
    // I1 and I2 both give the single input query.
    EXPECT_EQ(c.lista_consultas[1], "VI\r");
    // The build's output stays in the folder.
    EXPECT_NE(le(p / nome_registro_montagem).find("saída da montagem"), std::string::npos);
}

// The display takes one byte per character: menu texts reach "PLC.c" in Windows-1252, and a
// character that code page lacks becomes "?" without turning the rest of its line into UTF-8.
TEST_F(Driver, MenuTextsReachTheSourceAsSingleBytes) {
    programa = editor::LadderProgram{};
    linha(programa, 1, {"I1", "-", "-", "-", "-", "-", ""});
    korvel::compiler::teste::menu(programa, 1, "2", {"M1,Pressão,2,0", "M2,Nível→,1,0"});
    // Model 24 needs its folder created, as the folder-error test shows when it is not.
    const fs::path p = pasta(24);
    ASSERT_TRUE(inicia(24));
    const std::string fonte = le(p / "PLC.c");
    // Each accented character is one byte in the source, not a UTF-8 pair.
    EXPECT_NE(fonte.find("lcd_wrstring(\"Press\xE3o\",0);\r\n"), std::string::npos);
    EXPECT_NE(fonte.find("lcd_wrstring(\"N\xEDvel?\",0);\r\n"), std::string::npos);
}

TEST_F(Driver, ImageLargerThanTheModelEmptiesTheSourceAndDeletesTheImage) {
    const fs::path p = pasta(1);
    // 2512 equals model 1's useful memory and fits; 2528 is 16 bytes over and fails.
    for (int bytes : {2512, 2528}) {
        SCOPED_TRACE(bytes);
        // The window and the completion list are reset each time; the driver and runner are
        // reused.
        visor = Visor{};
        fins.clear();
        ASSERT_TRUE(inicia(1));
        monta(1, imagem(modelo_(1), bytes));
        if (bytes == 2512) { // exactly the useful memory still fits
            EXPECT_EQ(visor.usada, "100,00 %");
            EXPECT_EQ(fins.at(0).fim, FimCompilacao::cabe);
            continue;
        }
        EXPECT_EQ(fins.at(0).fim, FimCompilacao::nao_cabe);
        EXPECT_TRUE(visor.status_aberto);
        EXPECT_EQ(visor.util, "2512  Bytes");
        EXPECT_EQ(visor.programa, "2528  Bytes");
        EXPECT_EQ(visor.cor_programa, CorRelatorio::vermelho);
        EXPECT_EQ(visor.texto_resultado, "O Programa excedeu a memória");
        EXPECT_EQ(visor.cor_resultado, CorRelatorio::vermelho);
        // Data and percentage go back to the values that opening the status set.
        EXPECT_EQ(visor.dados, "0  Bytes");
        EXPECT_EQ(visor.usada, "0 %");
        // The source is cut to zero bytes, not removed.
        EXPECT_EQ(fs::file_size(p / "PLC.c"), 0u);
        EXPECT_FALSE(fs::exists(p / "PLC_download.hex"));
        EXPECT_FALSE(visor.botoes[conecta]);
        EXPECT_EQ(visor.botoes.count(simul), 0u) << "the compile never touches Simul here";
        EXPECT_TRUE(visor.botoes[compila_b]);
        EXPECT_FALSE(fins[0].imagem);
    }
}

TEST_F(Driver, LinksInTheFolderAreReplacedNeverWrittenThrough) {
    const fs::path p = pasta(1);
    // The outside file that the links in the folder point to.
    const fs::path alheio = tmp / "alheio";
    escreve(alheio, "someone else's file");
    for (const char* nome : {"PLC.c", "PLC.c.tmp", nome_registro_montagem})
        fs::create_symlink(alheio, p / nome);
    // Both roads that write the source: the generated one, and the empty one of an image too large.
    for (int bytes : {1256, 4000}) {
        SCOPED_TRACE(bytes);
        ASSERT_TRUE(inicia(1));
        monta(1, imagem(modelo_(1), bytes));
        EXPECT_EQ(le(alheio), "someone else's file");
        // symlink_status looks at the name itself, so the link must have been replaced by a
        // regular file.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(p / "PLC.c")));
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(p / nome_registro_montagem)));
        EXPECT_NE(le(p / nome_registro_montagem).find("saída da montagem"), std::string::npos);
    }
}

TEST_F(Driver, MissingImageClosesTheStatusWithTheNoSpaceMessageAndNamesTheLog) {
    const fs::path p = pasta(40);
    ASSERT_TRUE(inicia(40));
    // "make" exits with code 2 and leaves no image.
    monta(40, "", 2);
    EXPECT_EQ(fins.at(0).fim, FimCompilacao::sem_imagem);
    EXPECT_FALSE(visor.status_aberto);
    ASSERT_EQ(visor.mensagens.size(), 1u);
    EXPECT_EQ(visor.mensagens[0].titulo, "STATUS");
    EXPECT_EQ(visor.mensagens[0].texto.rfind(texto_sem_espaco, 0), 0u);
    const fs::path log = p / nome_registro_montagem;
    EXPECT_NE(visor.mensagens[0].texto.find(log.string()), std::string::npos);
    const std::string registro = le(log);
    // The log holds both runs and the exit code of the failed one.
    EXPECT_NE(registro.find("make clean"), std::string::npos);
    EXPECT_NE(registro.find("código de saída 2"), std::string::npos);
    EXPECT_FALSE(visor.botoes[conecta]);
    EXPECT_FALSE(visor.botoes[depuracao]);
    EXPECT_TRUE(visor.botoes[compila_b]);
    // Unlike the too-large case, the generated source is kept.
    EXPECT_EQ(fs::file_size(p / "PLC.c") > 0, true);
}

TEST_F(Driver, ToolThatCannotStartGetsItsOwnMessage) {
    const struct {
        int modelo;
        bool falha_limpeza;
        const char* nome;
    } casos[] = {{1, true, "make"}, {68, false, "monta.sh"}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.modelo);
        visor = Visor{};
        fins.clear();
        pasta(caso.modelo);
        const std::size_t antes = runner.execucoes().size();
        ASSERT_TRUE(inicia(caso.modelo));
        if (!caso.falha_limpeza) {
            // Model 68 first ends "make clean" normally.
            ASSERT_TRUE(runner.termina(0));
        }
        ASSERT_TRUE(runner.termina(FimFerramenta::falha_inicio("No such file or directory")));
        EXPECT_EQ(runner.execucoes().size() - antes, caso.falha_limpeza ? 1u : 2u);
        EXPECT_EQ(fins.at(0).fim, FimCompilacao::ferramenta_ausente);
        ASSERT_EQ(visor.mensagens.size(), 1u);
        EXPECT_EQ(visor.mensagens[0].titulo, "ERRO !!!");
        EXPECT_NE(visor.mensagens[0].texto.find(caso.nome), std::string::npos) << visor.mensagens[0].texto;
        // The message names the tool and not the no-space text.
        EXPECT_EQ(visor.mensagens[0].texto.find("Não há espaço"), std::string::npos);
        EXPECT_FALSE(visor.status_aberto);
        EXPECT_TRUE(visor.botoes[compila_b]);
        EXPECT_FALSE(visor.botoes[conecta]);
        EXPECT_FALSE(driver.executando());
    }
}

TEST_F(Driver, ProgramErrorEndsBeforeTheFolderAndStillRebuildsTheQueryList) {
    const fs::path p = pasta(1);
    // Row 3 starts with an empty cell, which ends the compile before anything is written.
    linha(programa, 3, {"", "R7", "-", "-", "-", "-", "Q2"}); // first cell of a rung empty
    ASSERT_TRUE(inicia(1));
    EXPECT_FALSE(driver.executando());
    EXPECT_TRUE(runner.execucoes().empty());
    EXPECT_FALSE(fs::exists(p / "PLC.c"));
    EXPECT_FALSE(visor.status_aberto);
    // The status is opened first and then closed again.
    EXPECT_EQ(visor.ordem.front(), "abre");
    ASSERT_EQ(visor.mensagens.size(), 1u);
    EXPECT_TRUE(visor.botoes[compila_b]);
    EXPECT_FALSE(visor.botoes[conecta]);
    EXPECT_FALSE(visor.botoes[depuracao]);
    EXPECT_EQ(visor.botoes.count(simul), 0u);
    EXPECT_EQ(driver.modelo_compilado(), 1);
    const ConclusaoCompilacao& c = fins.at(0);
    EXPECT_EQ(c.fim, FimCompilacao::erro_programa);
    ASSERT_TRUE(c.erro);
    EXPECT_FALSE(c.expressoes);
    // Row 1 was analysed before row 3 failed, so its input query is still built.
    EXPECT_EQ(c.lista_consultas[1], "VI\r") << "rows analysed before the error are polled";

    // Model 0 (bad file header) is refused the same way and never reaches a folder.
    visor = Visor{};
    fins.clear();
    ASSERT_TRUE(inicia(0));
    EXPECT_EQ(driver.modelo_compilado(), 0);
    EXPECT_EQ(fins.at(0).fim, FimCompilacao::erro_programa);
    EXPECT_TRUE(runner.execucoes().empty());
}

TEST_F(Driver, FolderThatCannotBeWrittenStopsWithTheStatusOpen) {
    // No folder for model 24 at all.
    ASSERT_TRUE(inicia(24));
    EXPECT_EQ(fins.at(0).fim, FimCompilacao::erro_pasta);
    EXPECT_TRUE(visor.status_aberto);
    ASSERT_EQ(visor.mensagens.size(), 1u);
    EXPECT_NE(visor.mensagens[0].texto.find("firmware_KTRV12_8DI_8DO_OEM_RTC"), std::string::npos);
    EXPECT_TRUE(visor.botoes[compila_b]);
    EXPECT_TRUE(runner.execucoes().empty());
    // The driver never creates the folder it could not write to.
    EXPECT_FALSE(fs::exists(tmp.caminho() / "firmware_KTRV12_8DI_8DO_OEM_RTC"));
}

TEST_F(Driver, Models21And26EnableEarlyButWriteOnlyAFittingImage) {
    // Images for these models are built with no configuration block.
    const struct {
        int modelo;
        int bytes; // 0: no image
        bool conecta;
        FimCompilacao fim;
    } casos[] = {
        {21, 0, false, FimCompilacao::sem_imagem},
        {26, 0, false, FimCompilacao::sem_imagem},
        {26, 8000, false, FimCompilacao::nao_cabe},
        {26, 400, true, FimCompilacao::cabe},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(testing::Message() << caso.modelo << " " << caso.bytes);
        visor = Visor{};
        fins.clear();
        pasta(caso.modelo);
        ASSERT_TRUE(inicia(caso.modelo));
        monta(caso.modelo, caso.bytes ? imagem(modelo_(caso.modelo), caso.bytes, 0) : "");
        EXPECT_EQ(fins.at(0).fim, caso.fim);
        // The result text comes right after the status opens, before the image is checked, so
        // debug and simulation are on even with no image; only the write button depends on the
        // image fitting.
        EXPECT_EQ(visor.ordem.at(1), "resultado:Programa Compilado") << "shown before the image is looked at";
        EXPECT_TRUE(visor.botoes[depuracao]);
        EXPECT_TRUE(visor.botoes[simul]);
        EXPECT_TRUE(visor.botoes[compila_b]);
        EXPECT_EQ(visor.botoes[conecta], caso.conecta);
        if (!caso.bytes) {
            EXPECT_FALSE(visor.status_aberto);
            ASSERT_EQ(visor.mensagens.size(), 1u);
            EXPECT_EQ(visor.mensagens[0].titulo, "STATUS");
        }
    }
}

TEST_F(Driver, EditDuringTheBuildKeepsSimulDisabled) {
    for (int n : {1, 26}) {
        SCOPED_TRACE(n);
        visor = Visor{};
        pasta(n);
        ASSERT_TRUE(inicia(n));
        // Called while the tools run, it keeps the driver from touching simulation when the build
        // ends.
        driver.simul_desabilitado();
        monta(n, imagem(modelo_(n), 300, n == 26 ? 0 : 32));
        EXPECT_TRUE(visor.botoes[conecta]);
        EXPECT_EQ(visor.botoes.count(simul), 0u);
    }
    // An edit between compiles does not carry over to the next one.
    visor = Visor{};
    // Called between compiles, it is forgotten by the next start.
    driver.simul_desabilitado();
    ASSERT_TRUE(inicia(1));
    monta(1, imagem(modelo_(1), 300));
    EXPECT_TRUE(visor.botoes[simul]);
}

TEST_F(Driver, ModelChosenWhileTheToolsRunDoesNotChangeTheCompile) {
    const fs::path p = pasta(1);
    pasta(61);
    ASSERT_TRUE(inicia(1));
    // The program's model changes after the start; the driver keeps model 1's folder and memory.
    programa.tipo_controlador = 61;
    monta(1, imagem(modelo_(1), 500));
    EXPECT_EQ(runner.execucoes()[1].pasta, p);
    EXPECT_EQ(visor.util, "2512  Bytes");
    EXPECT_EQ(fins.at(0).modelo, 1);
    EXPECT_EQ(driver.modelo_compilado(), 1);
}

TEST_F(Driver, LateToolReportAfterTheDriverIsGoneIsIgnored) {
    pasta(1);
    // A second driver on the same runner and window, destroyed while "make clean" runs.
    auto outro = std::make_unique<DriverCompilacao>(runner, visor);
    programa.tipo_controlador = 1;
    // Fields in order: program, model, start folder, base folder, then two defaults.
    PedidoCompilacao pedido{&programa, 1, tmp.caminho(), tmp.caminho(), {}, {}};
    ASSERT_TRUE(outro->inicia(pedido));
    outro.reset();
    // The runner still takes the end, but no "make" follows it.
    EXPECT_TRUE(runner.termina(0));
    EXPECT_TRUE(runner.execucoes().size() == 1u);
}
