#include "ponte/local.h"

#include "ponte/quadro.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace korvel::ponte {

std::string pasta_padrao() {
    if (const char* p = std::getenv(variavel_pasta); p && *p) return p;
    if (const char* p = std::getenv("XDG_RUNTIME_DIR"); p && *p) return std::string(p) + "/korvel-ponte";
    return "/tmp/korvel-ponte-" + std::to_string(::getuid());
}

std::optional<std::string> prepara_pasta(const std::string& pasta, bool cria) {
    if (pasta.empty()) return "pasta da ponte não informada";
    struct stat st {};
    if (::lstat(pasta.c_str(), &st) != 0) {
        if (errno != ENOENT || !cria)
            return "pasta da ponte inacessível: " + pasta + " (" + std::strerror(errno) + ")";
        if (::mkdir(pasta.c_str(), 0700) != 0 && errno != EEXIST)
            return "não foi possível criar a pasta da ponte " + pasta + " (" + std::strerror(errno) + ")";
        if (::lstat(pasta.c_str(), &st) != 0)
            return "pasta da ponte inacessível: " + pasta + " (" + std::strerror(errno) + ")";
    }
    if (!S_ISDIR(st.st_mode)) return "a pasta da ponte não é um diretório: " + pasta;
    if (st.st_uid != ::getuid()) return "a pasta da ponte pertence a outro usuário: " + pasta;
    if ((st.st_mode & 077) != 0) {
        if (!cria) return "a pasta da ponte está aberta a outros usuários: " + pasta;
        if (::chmod(pasta.c_str(), 0700) != 0)
            return "não foi possível restringir a pasta da ponte " + pasta + " (" + std::strerror(errno) +
                   ")";
    }
    return std::nullopt;
}

bool nome_servico_valido(std::string_view nome) {
    if (nome.empty() || nome == "." || nome == "..") return false;
    return nome.find_first_of(std::string_view("/|\0", 3)) == std::string_view::npos;
}

CaminhoSocket caminho_socket(const std::string& pasta, std::string_view servico) {
    if (!nome_servico_valido(servico))
        return {{}, "nome de serviço inválido: \"" + std::string(servico) + "\""};
    std::string c = pasta;
    if (c.empty() || c.back() != '/') c.push_back('/');
    // Service names ignore case, as DDE's do: the file takes the folded name.
    c.append(chave_nome(servico));
    if (c.size() + folga_caminho > comprimento_maximo_caminho)
        return {{}, "caminho do socket da ponte longo demais: " + c};
    return {c, {}};
}

bool socket_vivo(const std::string& caminho) {
    sockaddr_un a{};
    if (caminho.size() >= sizeof(a.sun_path)) return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    a.sun_family = AF_UNIX;
    std::memcpy(a.sun_path, caminho.c_str(), caminho.size() + 1);
    const bool vivo = ::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof(a)) == 0;
    ::close(fd);
    return vivo;
}

TravaServico::~TravaServico() {
    libera();
}

TravaServico::Resultado TravaServico::obtem(const std::string& caminho_socket) {
    libera();
    const std::string nome = caminho_socket + ".lock";
    const int fd = ::open(nome.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        erro_ = "não foi possível abrir " + nome + " (" + std::strerror(errno) + ")";
        return Resultado::falhou;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int e = errno;
        ::close(fd);
        if (e == EWOULDBLOCK) return Resultado::ocupada;
        erro_ = "não foi possível travar " + nome + " (" + std::strerror(e) + ")";
        return Resultado::falhou;
    }
    fd_ = fd;
    return Resultado::obtida;
}

// The lock file stays: removing it would let two later servers lock two different files.
void TravaServico::libera() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

std::optional<ServicoTopico> separa_servico_topico(std::string_view texto) {
    const auto barra = texto.find('|');
    if (barra == std::string_view::npos) return std::nullopt;
    return ServicoTopico{std::string(texto.substr(0, barra)), std::string(texto.substr(barra + 1))};
}

} // namespace korvel::ponte
