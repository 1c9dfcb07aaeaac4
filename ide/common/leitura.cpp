/*
 * Reads a user's file through one descriptor: opened without blocking, checked with fstat on that
 * same descriptor to be a regular file, then read in 64 KiB blocks until end of file or the bound.
 * Every failure takes the one path through falha.
 */
#include "ide/common/leitura.h"

#include "ide/common/descritor.h"
#include "sistema/motivo_sistema.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvel {

Mensagem erro_arquivo(std::string_view acao, const std::filesystem::path& caminho, int erro) {
    return Mensagem{"Não foi possível " + std::string(acao) + " o arquivo \"" + caminho.string() + "\".\n" +
                        motivo_sistema(erro),
                    "ERRO !!!", TipoCaixa::titulada};
}

LeituraArquivo le_arquivo(const std::filesystem::path& caminho, std::size_t maximo) {
    LeituraArquivo r;
    // falha builds the message, keeps the errno and clears the bytes, so an error result carries
    // none, even when a read fails after some blocks arrived.
    const auto falha = [&](std::string_view acao, int e) {
        r.erro = erro_arquivo(acao, caminho, e);
        r.codigo = e;
        r.bytes.clear();
        return r;
    };
    // O_NONBLOCK: opening a pipe with no writer would otherwise wait for one.
    Descritor d{::open(caminho.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (d.fd < 0) return falha("abrir", errno);
    struct stat st {};
    if (::fstat(d.fd, &st) != 0) return falha("ler", errno);
    // A folder is reported as EISDIR; a pipe, device or socket as EINVAL.
    if (!S_ISREG(st.st_mode)) return falha("ler", S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    // Memory follows the file, not the bound: a generous bound costs nothing for a small file.
    r.bytes.reserve(std::min<std::size_t>(static_cast<std::size_t>(st.st_size), maximo));
    char bloco[64 * 1024];
    while (r.bytes.size() < maximo) {
        // Each read asks for no more than the bound leaves, so the result never exceeds maximo.
        const ssize_t k = ::read(d.fd, bloco, std::min(sizeof bloco, maximo - r.bytes.size()));
        if (k < 0) {
            if (errno == EINTR) continue;
            return falha("ler", errno);
        }
        if (k == 0) break;
        r.bytes.insert(r.bytes.end(), bloco, bloco + k);
    }
    return r;
}

LeituraArquivo le_arquivo_inteiro(const std::filesystem::path& caminho, std::size_t maximo) {
    // One byte past the bound tells a file of exactly maximo bytes from a longer one: with maximo
    // 10, an 11-byte file yields 11 bytes and then EFBIG, a 10-byte file yields 10 and no error.
    LeituraArquivo r = le_arquivo(caminho, maximo + 1);
    if (!r.erro && r.bytes.size() > maximo) {
        r.erro = erro_arquivo("ler", caminho, EFBIG);
        r.codigo = EFBIG;
        r.bytes.clear();
    }
    return r;
}

} // namespace korvel
