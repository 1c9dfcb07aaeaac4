// The sheet file: round trip, the exact bytes, and the files the reader refuses without taking
// anything from them.

#include "ide/planilha/arquivo_pcs.h"
#include "tests/support/gravacao_interrompida.h"
#include "tests/support/pasta_temporaria.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <iterator>

using namespace korvel::planilha;

namespace {

// Reads the whole file as raw bytes, so CR LF line ends come back unchanged for exact comparison.
std::string le(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

void escreve(const std::filesystem::path& p, const std::string& t) {
    // Binary mode keeps the bytes exactly as given, with no line-end translation.
    std::ofstream(p, std::ios::binary) << t;
}

} // namespace

TEST(ArquivoPcs, FreshSheetIsElevenZeroLinesWithCrLf) {
    std::string onze;
    for (int k = 0; k < 11; ++k)
        onze += "0\r\n";
    // A default state writes eleven lines of 0, each ended by CR LF, with nothing before or after
    // them.
    EXPECT_EQ(texto_arquivo_pcs(EstadoPlanilha{}), onze);
}

TEST(ArquivoPcs, SavedSheetOpensToTheSameChoices) {
    korvel::teste::PastaTemporaria tmp;
    // The largest index of every combo, the empty count items included.
    const EstadoPlanilha e{3, 1, 2, 4, 20, 1, 5, 13, 2, 5, 20};
    const auto arquivo = tmp / "folha.pcs";
    // The save returns an error only on failure, so false means the file was written.
    ASSERT_FALSE(salva_arquivo_pcs(arquivo, e));
    EXPECT_EQ(le(arquivo), "3\r\n1\r\n2\r\n4\r\n20\r\n1\r\n5\r\n13\r\n2\r\n5\r\n20\r\n");
    const auto r = abre_arquivo_pcs(arquivo);
    // A read gives either an estado or an erro, and the message is streamed when the read fails.
    ASSERT_FALSE(r.erro) << r.erro->texto;
    EXPECT_EQ(r.estado, e);
    // Saving again over it replaces it whole.
    ASSERT_FALSE(salva_arquivo_pcs(arquivo, EstadoPlanilha{}));
    EXPECT_EQ(abre_arquivo_pcs(arquivo).estado, EstadoPlanilha{});
}

TEST(ArquivoPcs, ReaderTakesLfAndIgnoresLinesAfterTheEleventh) {
    // The third line ends in CR LF and the others in LF, and both are accepted. The twelfth line
    // is never parsed, so its text does not matter.
    const auto r = le_texto_pcs("1\n0\n1\r\n2\n5\n0\n0\n0\n0\n0\n0\nqualquer coisa\r\n", "f.pcs");
    ASSERT_FALSE(r.erro) << r.erro->texto;
    EXPECT_EQ(r.estado, (EstadoPlanilha{1, 0, 1, 2, 5, 0, 0, 0, 0, 0, 0}));
    // No line end after the last line, and leading zeros.
    EXPECT_EQ(le_texto_pcs("01\r\n0\r\n1\r\n2\r\n5\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0", "f.pcs").estado,
              (EstadoPlanilha{1, 0, 1, 2, 5, 0, 0, 0, 0, 0, 0}));
}

TEST(ArquivoPcs, BadFilesAreRefusedNamingTheLine) {
    const std::string dez = "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n";
    struct Caso {
        const char* nome;
        std::string texto;
        const char* motivo;
    };
    // Each reason names its line from 1. Range reasons also give the value, the combo, its box and
    // the allowed indexes: block 1's count allows 0 to 4, and block 2's allows 0 to 5.
    const Caso casos[] = {
        {"empty file", "", "tem 0 linhas, são precisas 11."},
        {"ten lines", dez, "tem 10 linhas, são precisas 11."},
        {"blank line", "0\r\n\r\n" + dez, "a linha 2 não é um número inteiro."},
        {"letters", dez + "M5\r\n", "a linha 11 não é um número inteiro."},
        {"sign", "-1\r\n" + dez, "a linha 1 não é um número inteiro."},
        {"blank after the number", "1 \r\n" + dez, "a linha 1 não é um número inteiro."},
        {"beyond int", "99999999999\r\n" + dez, "a linha 1 não é um número inteiro."},
        {"timer 4", "4\r\n" + dez,
         "a linha 1 (4) não é um item de \"Temporizador\" em \"Controle\" (0 a 3)."},
        {"port 2", "0\r\n2\r\n" + dez,
         "a linha 2 (2) não é um item de \"Porta de Comunicação\" em \"Controle\" (0 a 1)."},
        {"block 1 count 5", "0\r\n0\r\n0\r\n5\r\n" + dez,
         "a linha 4 (5) não é um item de \"Quantidade de Memórias\" em \"Dados - 1\" (0 a 4)."},
        {"block 2 count 6", "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n6\r\n" + dez,
         "a linha 7 (6) não é um item de \"Quantidade de Memórias\" em \"Dados - 2\" (0 a 5)."},
        {"memory 21", "0\r\n0\r\n0\r\n0\r\n21\r\n" + dez,
         "a linha 5 (21) não é um item de \"Memória Inicial\" em \"Dados - 1\" (0 a 20)."},
    };
    for (const auto& c : casos) {
        const auto r = le_texto_pcs(c.texto, "/pasta/folha.pcs");
        // A refused file yields no estado at all, so a caller cannot take part of one.
        EXPECT_FALSE(r.estado) << c.nome;
        ASSERT_TRUE(r.erro) << c.nome;
        EXPECT_EQ(r.erro->texto,
                  std::string("O arquivo \"/pasta/folha.pcs\" não é uma planilha de comunicação: ") +
                      c.motivo + "\nA planilha não foi alterada.")
            << c.nome;
        EXPECT_EQ(r.erro->titulo, "ERRO !!!") << c.nome;
    }
}

TEST(ArquivoPcs, UnreadableFilesGiveAMessage) {
    korvel::teste::PastaTemporaria tmp;
    const auto falta = abre_arquivo_pcs(tmp / "nao_existe.pcs");
    EXPECT_FALSE(falta.estado);
    ASSERT_TRUE(falta.erro);
    EXPECT_NE(falta.erro->texto.find("nao_existe.pcs"), std::string::npos);
    // A folder is no sheet.
    std::filesystem::create_directory(tmp / "pasta.pcs");
    EXPECT_TRUE(abre_arquivo_pcs(tmp / "pasta.pcs").erro);
    // Nor is a pipe, and opening one does not wait for a writer.
    ASSERT_EQ(::mkfifo((tmp / "cano.pcs").c_str(), 0600), 0);
    EXPECT_TRUE(abre_arquivo_pcs(tmp / "cano.pcs").erro);
    // Saving into a missing folder fails and says so.
    EXPECT_TRUE(salva_arquivo_pcs(tmp / "falta" / "x.pcs", EstadoPlanilha{}));
    // A file of garbage far longer than a sheet is refused, not read whole.
    escreve(tmp / "grande.pcs", std::string(1 << 20, '7'));
    EXPECT_TRUE(abre_arquivo_pcs(tmp / "grande.pcs").erro);
}

TEST(ArquivoPcs, SavedThroughALinkAndAfterAKilledSaveLeavesTheLinkAndNoTemporary) {
    korvel::teste::PastaTemporaria tmp;
    std::filesystem::create_directories(tmp / "docs");
    const auto alvo = tmp / "docs" / "folha.pcs";
    escreve(alvo, "antigo");
    ::chmod(alvo.c_str(), 0600);
    const auto elo = tmp / "elo.pcs";
    std::filesystem::create_symlink("docs/folha.pcs", elo);

    const EstadoPlanilha e{1, 1, 1, 2, 5, 0, 0, 0, 0, 0, 0};
    // The save goes through the link: afterwards elo is still a symlink, and the target holds the
    // new text.
    ASSERT_FALSE(salva_arquivo_pcs(elo, e));
    EXPECT_TRUE(std::filesystem::is_symlink(elo));
    EXPECT_EQ(le(alvo), texto_arquivo_pcs(e));
    struct stat st {};
    ::stat(alvo.c_str(), &st);
    // Only the permission bits are compared, masked with 07777.
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    // Killed before its rename, then saved again: the save removes what the killed one left.
    const auto pasta = [&] {
        // Counts the entries in docs; 1 means only folha.pcs is there, with no temporary left
        // beside it.
        return std::distance(std::filesystem::directory_iterator(tmp / "docs"),
                             std::filesystem::directory_iterator());
    };
    // The leftover is counted in docs, the target's folder, not next to the link.
    ASSERT_TRUE(std::filesystem::exists(korvel::teste::gravacao_morta(elo, texto_arquivo_pcs(e))));
    ASSERT_FALSE(salva_arquivo_pcs(elo, e));
    EXPECT_EQ(pasta(), 1);
    // Killed again, then opened: the open removes it.
    ASSERT_TRUE(std::filesystem::exists(korvel::teste::gravacao_morta(elo, "meio")));
    // The open still gives e, so the half-written "meio" left by the killed save never replaced
    // the target.
    EXPECT_EQ(abre_arquivo_pcs(elo).estado, e);
    EXPECT_EQ(pasta(), 1);
}
