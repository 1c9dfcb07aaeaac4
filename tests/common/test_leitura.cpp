/*
 * Covers three functions. le_arquivo reads up to a size bound and cuts what is longer.
 * le_arquivo_inteiro accepts a file only if the whole file fits the bound. erro_arquivo builds the
 * user's message and ends it with the reason from motivo_sistema. Each failure gives no bytes and
 * a message that names the file; the whole read also gives an errno code.
 */
#include "ide/common/leitura.h"
#include "sistema/motivo_sistema.h"
#include "tests/support/pasta_temporaria.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>

#include <sys/stat.h>

namespace fs = std::filesystem;
using korvel::le_arquivo;

TEST(LeArquivo, ReadsAtMostTheFormatsSize) {
    korvel::teste::PastaTemporaria tmp;
    std::ofstream(tmp / "curto", std::ios::binary) << std::string("ab\0c", 4);
    std::ofstream(tmp / "longo", std::ios::binary) << std::string(5000, 'x');
    std::ofstream(tmp / "vazio", std::ios::binary);

    const auto curto = le_arquivo(tmp / "curto", 10);
    EXPECT_FALSE(curto.erro);
    EXPECT_EQ(curto.bytes, (std::vector<std::uint8_t>{'a', 'b', 0, 'c'}));
    const auto longo = le_arquivo(tmp / "longo", 4096);
    EXPECT_FALSE(longo.erro);
    // A file longer than the bound is cut to the bound without an error.
    EXPECT_EQ(longo.bytes.size(), 4096u);
    const auto vazio = le_arquivo(tmp / "vazio", 10);
    EXPECT_FALSE(vazio.erro);
    EXPECT_TRUE(vazio.bytes.empty());
}

TEST(LeArquivo, WhatIsNoFileGivesAMessageNamingItAndNoBytes) {
    korvel::teste::PastaTemporaria tmp;
    fs::create_directory(tmp / "pasta");
    ASSERT_EQ(::mkfifo((tmp / "cano").c_str(), 0600), 0);
    // A missing file fails at opening, while a folder or a pipe opens and then fails at reading.
    // The pipe has no writer, and the read must still return.
    const struct {
        const char* nome;
        const char* inicio;
    } casos[] = {
        {"falta", "Não foi possível abrir o arquivo \""},
        {"pasta", "Não foi possível ler o arquivo \""},
        {"cano", "Não foi possível ler o arquivo \""}, // a pipe with no writer: no wait
    };
    for (const auto& c : casos) {
        const auto r = le_arquivo(tmp / c.nome, 100);
        ASSERT_TRUE(r.erro) << c.nome;
        // rfind at position 0 checks that the text starts with the verb's prefix, the quoted path
        // and ".\n"; the system's reason comes after that.
        EXPECT_EQ(r.erro->texto.rfind(c.inicio + (tmp / c.nome).string() + "\".\n", 0), 0u) << r.erro->texto;
        EXPECT_EQ(r.erro->titulo, "ERRO !!!");
        EXPECT_TRUE(r.bytes.empty()) << c.nome;
    }
}

TEST(LeArquivo, AWholeReadTakesAFileUpToItsBoundAndRefusesALongerOne) {
    korvel::teste::PastaTemporaria tmp;
    std::ofstream(tmp / "justo", std::ios::binary) << std::string(100, 'x');
    std::ofstream(tmp / "longo", std::ios::binary) << std::string(101, 'x');
    fs::create_symlink("/dev/zero", tmp / "zero");

    const auto justo = korvel::le_arquivo_inteiro(tmp / "justo", 100);
    EXPECT_FALSE(justo.erro);
    EXPECT_EQ(justo.bytes.size(), 100u);
    // A longer file is refused with EFBIG instead of being cut, a link to /dev/zero is refused
    // with EINVAL, and a missing file with ENOENT.
    const struct {
        const char* nome;
        int codigo;
    } recusados[] = {{"longo", EFBIG}, {"zero", EINVAL}, {"falta", ENOENT}};
    for (const auto& c : recusados) {
        const auto r = korvel::le_arquivo_inteiro(tmp / c.nome, 100);
        ASSERT_TRUE(r.erro) << c.nome;
        EXPECT_EQ(r.codigo, c.codigo) << c.nome;
        EXPECT_TRUE(r.bytes.empty()) << c.nome;
    }
}

// The system's reason comes in the user's language, as every other text does.
TEST(ErroArquivo, TheSystemsReasonIsInPortuguese) {
    const struct {
        int erro;
        const char* motivo;
    } casos[] = {
        {EPERM, "Operação não permitida."},
        {EACCES, "Permissão negada."},
        {ENOENT, "Arquivo ou pasta não encontrado."},
        {ENOSPC, "Não há espaço livre no disco."},
        {EROFS, "O disco só permite leitura."},
        {EISDIR, "É uma pasta, não um arquivo."},
        {EINVAL, "Operação inválida para este arquivo."},
        {EHWPOISON, "Erro do sistema número 133."},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(korvel::motivo_sistema(c.erro), c.motivo);
        // The message has two lines: the verb with the quoted path, then the reason.
        const auto m = korvel::erro_arquivo("salvar", "/x/prog.LD", c.erro);
        EXPECT_EQ(m.texto, std::string("Não foi possível salvar o arquivo \"/x/prog.LD\".\n") + c.motivo);
    }
}
