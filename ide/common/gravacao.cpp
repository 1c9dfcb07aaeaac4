#include "ide/common/gravacao.h"

#include "ide/common/descritor.h"

#include <cerrno>
#include <random>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvel {
namespace {

constexpr char letras[] = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t tamanho_sufixo = 12;
constexpr std::string_view fim_temporario = ".tmp";

std::string sufixo_aleatorio() {
    static std::mt19937_64 gerador{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> d(0, sizeof letras - 2);
    std::string s;
    for (std::size_t i = 0; i < tamanho_sufixo; ++i)
        s += letras[d(gerador)];
    return s;
}

bool escreve_tudo(int fd, std::string_view dados) {
    while (!dados.empty()) {
        const ssize_t k = ::write(fd, dados.data(), dados.size());
        if (k < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        dados.remove_prefix(static_cast<std::size_t>(k));
    }
    return true;
}

std::error_code erro(int e) {
    return {e ? e : EIO, std::generic_category()};
}

} // namespace

std::error_code grava_arquivo(const std::filesystem::path& destino, std::string_view conteudo,
                              const OpcoesGravacao& opcoes) {
    std::filesystem::path pasta = destino.parent_path();
    if (pasta.empty()) pasta = ".";
    Descritor d;
    std::filesystem::path temporario;
    for (int tentativa = 0; tentativa < 20 && d.fd < 0; ++tentativa) {
        temporario = pasta / ("." + destino.filename().string() + "." + sufixo_aleatorio() +
                              std::string(fim_temporario));
        // O_EXCL creates a new file or fails, even on a dangling link.
        d.fd = ::open(temporario.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (d.fd < 0 && errno != EEXIST) return erro(errno);
    }
    if (d.fd < 0) return erro(EEXIST);

    auto desiste = [&](int e) {
        if (d.fd >= 0) d.fecha();
        ::unlink(temporario.c_str());
        return erro(e);
    };
    if (opcoes.permissoes && ::fchmod(d.fd, static_cast<mode_t>(*opcoes.permissoes)) != 0)
        return desiste(errno);
    if (!escreve_tudo(d.fd, conteudo)) return desiste(errno);
    if (opcoes.duravel && ::fsync(d.fd) != 0) return desiste(errno);
    if (d.fecha() != 0) return desiste(errno);
    // rename replaces whatever the name holds, a link included, without following it.
    if (::rename(temporario.c_str(), destino.c_str()) != 0) return desiste(errno);
    if (opcoes.duravel) {
        Descritor dir{::open(pasta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
        if (dir.fd >= 0) (void)::fsync(dir.fd);
    }
    return {};
}

bool e_temporario_de(std::string_view nome, std::string_view destino) {
    const std::size_t tamanho = 1 + destino.size() + 1 + tamanho_sufixo + fim_temporario.size();
    if (destino.empty() || nome.size() != tamanho || nome[0] != '.' ||
        nome.substr(1, destino.size()) != destino || nome[1 + destino.size()] != '.' ||
        !nome.ends_with(fim_temporario))
        return false;
    const std::string_view sufixo = nome.substr(2 + destino.size(), tamanho_sufixo);
    return sufixo.find_first_not_of(std::string_view(letras, sizeof letras - 1)) == std::string_view::npos;
}

} // namespace korvel
