// The life of the links and the end policy; the test hook's script.

#include "simulators/ddeclient/ligacao.h"
#include "simulators/ddeclient/roteiro.h"

#include "tests/support/pasta_temporaria.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

using namespace korvel::simuladores;

// A cycle links once from nao_ligado. The first encerra records the end and returns true; later
// calls return false and leave it unchanged, and linking is refused after an end.
TEST(CicloLigacao, LinksOnceAndTheFirstEndWins) {
    CicloLigacao c;
    EXPECT_EQ(c.estado(), EstadoLigacao::nao_ligado);
    EXPECT_TRUE(c.liga());
    EXPECT_FALSE(c.liga());
    EXPECT_EQ(c.estado(), EstadoLigacao::ligado);
    EXPECT_TRUE(c.encerra(MotivoFim::fim_recebido));
    EXPECT_FALSE(c.encerra(MotivoFim::conexao_perdida, "caiu"));
    EXPECT_EQ(c.encerramento().motivo, MotivoFim::fim_recebido);
    EXPECT_EQ(c.encerramento().codigo_saida, 0);
    EXPECT_FALSE(c.liga());
}

// Normal ends (fim received, window closed) exit 0 with no message. Every failure exits 1 with a
// message that carries the detail in parentheses, or after a colon for picture files.
TEST(CicloLigacao, EndPolicyGivesExitCodesAndMessages) {
    const struct {
        MotivoFim motivo;
        int codigo;
        const char* mensagem;
    } casos[] = {
        {MotivoFim::fim_recebido, 0, ""},
        {MotivoFim::janela_fechada, 0, ""},
        {MotivoFim::sem_servidor, 1, "Servidor DDE não encontrado (x)"},
        {MotivoFim::conexao_perdida, 1, "A ligação com o Korvel1 caiu (x)"},
        {MotivoFim::poke_falhou, 1, "Não foi possível enviar uma entrada ao Korvel1 (x)"},
        {MotivoFim::figura_ausente, 1, "Arquivo de figura não encontrado: x"},
        {MotivoFim::figura_danificada, 1, "Arquivo de figura danificado: x"},
    };
    for (const auto& c : casos) {
        const Encerramento e = politica_fim(c.motivo, "x");
        EXPECT_EQ(e.codigo_saida, c.codigo);
        EXPECT_EQ(e.mensagem, c.mensagem);
    }
    // Without a detail the parentheses are left out.
    EXPECT_EQ(politica_fim(MotivoFim::sem_servidor).mensagem, "Servidor DDE não encontrado");
}

// Each line holds a time in ms, a control and an event, separated by any run of spaces. Lines
// starting with '#' and blank lines are skipped, a CRLF ending is accepted, and consecutive lines
// may share a time.
TEST(RoteiroTeste, ReadsEventsAndSkipsCommentsAndBlankLines) {
    const Roteiro r = le_roteiro("# press I1 and hold\n\n0 Picture2 pressiona\r\n150  Picture2   solta\n"
                                 "150 caixa OK\n900 janela fecha\n");
    ASSERT_TRUE(r.erro.empty()) << r.erro;
    ASSERT_EQ(r.eventos.size(), 4u);
    EXPECT_EQ(r.eventos[0].tempo_ms, 0);
    EXPECT_EQ(r.eventos[0].controle, "Picture2");
    EXPECT_EQ(r.eventos[1].evento, "solta");
    EXPECT_EQ(r.eventos[2].controle, "caixa");
    EXPECT_EQ(r.eventos[3].tempo_ms, 900);
}

// One bad line empties the event list, and the error names the 1-based line. Causes are a wrong
// field count, a time that is not a nonnegative number, a time lower than the line before, or an
// event the named control does not take, such as "voa" for a or "clica" for caixa.
TEST(RoteiroTeste, BadLineRefusesTheWholeScriptNamingTheLine) {
    const struct {
        const char* texto;
        const char* erro;
    } casos[] = {
        {"0 Picture2\n", "linha 1: esperado \"tempo controle evento\""},
        {"0 Picture2 pressiona agora\n", "linha 1: esperado \"tempo controle evento\""},
        {"x Picture2 pressiona\n", "linha 1: tempo inválido \"x\""},
        {"-5 Picture2 pressiona\n", "linha 1: tempo inválido \"-5\""},
        {"10 a clica\n5 a clica\n", "linha 2: o tempo volta atrás"},
        {"0 a voa\n", "linha 1: evento desconhecido \"voa\" para \"a\""},
        {"0 caixa clica\n", "linha 1: evento desconhecido \"clica\" para \"caixa\""},
    };
    for (const auto& c : casos) {
        const Roteiro r = le_roteiro(c.texto);
        EXPECT_EQ(r.erro, c.erro);
        EXPECT_TRUE(r.eventos.empty());
    }
}

TEST(RoteiroTeste, AScriptFileThatIsNoPlainFileOrTooLongIsRefusedWithItsReason) {
    korvel::teste::PastaTemporaria tmp;
    std::ofstream(tmp / "bom") << "0 Picture2 clica\n";
    // One byte over limite_roteiro; the expected message gives the limit as 1048576.
    std::ofstream(tmp / "longo") << std::string(limite_roteiro + 1, '#');
    // A named pipe and a symlink to /dev/zero are both refused with the same reason as not being
    // regular files.
    ASSERT_EQ(::mkfifo((tmp / "cano").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", tmp / "zero");

    const Roteiro bom = le_arquivo_roteiro(tmp / "bom");
    EXPECT_TRUE(bom.erro.empty()) << bom.erro;
    EXPECT_EQ(bom.eventos.size(), 1u);
    const struct {
        const char* nome;
        const char* razao;
    } casos[] = {
        {"cano", "não é um arquivo comum"},
        {"zero", "não é um arquivo comum"},
        {"longo", "passa de 1048576 bytes"},
        {"falta", "Arquivo ou pasta não encontrado."},
    };
    // Every reason follows the quoted path in the same message form, and a missing file gets its
    // own reason.
    for (const auto& c : casos) {
        const Roteiro r = le_arquivo_roteiro(tmp / c.nome);
        EXPECT_EQ(r.erro, "não foi possível ler o roteiro \"" + (tmp / c.nome).string() + "\": " + c.razao);
        EXPECT_TRUE(r.eventos.empty());
    }
}

TEST(RoteiroTeste, StateLinesEscapeControlBytes) {
    // Carriage return, line feed, tab and backslash get backslash forms, and other control bytes
    // become \x with two hex digits. The bytes of UTF-8 letters pass unchanged.
    EXPECT_EQ(escapa_linha("01\r\n"), "01\\r\\n");
    // The explicit length 6 keeps the string to exactly a, backslash, b, tab, c and byte 1.
    EXPECT_EQ(escapa_linha(std::string("a\\b\tc\x01", 6)), "a\\\\b\\tc\\x01");
    EXPECT_EQ(escapa_linha("Ação"), "Ação");
}
