#include "ide/common/leitura.h"

#include "ide/common/descritor.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvel {

Mensagem erro_arquivo(std::string_view acao, const std::filesystem::path& caminho, int erro) {
    return Mensagem{"Não foi possível " + std::string(acao) + " o arquivo \"" + caminho.string() + "\".\n" +
                        std::strerror(erro),
                    "ERRO !!!", TipoCaixa::titulada};
}

LeituraArquivo le_arquivo(const std::filesystem::path& caminho, std::size_t maximo) {
    LeituraArquivo r;
    // O_NONBLOCK: opening a pipe with no writer would otherwise wait for one.
    Descritor d{::open(caminho.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (d.fd < 0) {
        r.erro = erro_arquivo("abrir", caminho, errno);
        return r;
    }
    struct stat st {};
    if (::fstat(d.fd, &st) != 0) {
        r.erro = erro_arquivo("ler", caminho, errno);
        return r;
    }
    if (!S_ISREG(st.st_mode)) {
        r.erro = erro_arquivo("ler", caminho, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
        return r;
    }
    r.bytes.resize(maximo);
    std::size_t lidos = 0;
    while (lidos < maximo) {
        const ssize_t k = ::read(d.fd, r.bytes.data() + lidos, maximo - lidos);
        if (k < 0) {
            if (errno == EINTR) continue;
            r.erro = erro_arquivo("ler", caminho, errno);
            r.bytes.clear();
            return r;
        }
        if (k == 0) break;
        lidos += static_cast<std::size_t>(k);
    }
    r.bytes.resize(lidos);
    return r;
}

} // namespace korvel
