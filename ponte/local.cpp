/*
 * Finds and checks the per-user folder of the bridge's sockets, builds a service's socket path in
 * it, tests whether a socket is live and holds the service's lock. prepara_pasta looks with lstat,
 * so a link at the name is reported, not followed. It creates the folder or tightens its modes
 * only when asked to. The ProblemaPasta it returns feeds motivo_pasta for a short reason and
 * explica_pasta for the longer user message. TravaServico takes a non-blocking exclusive flock on
 * the socket path plus ".lock" and holds it until libera or destruction.
 */
#include "ponte/local.h"

#include "ponte/quadro.h"
#include "sistema/motivo_sistema.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace korvel::ponte {

std::string pasta_padrao() {
    // A variable that is set but empty falls through to the next choice.
    if (const char* p = std::getenv(variavel_pasta); p && *p) return p;
    if (const char* p = std::getenv("XDG_RUNTIME_DIR"); p && *p) return std::string(p) + "/korvel-ponte";
    return "/tmp/korvel-ponte-" + std::to_string(::getuid());
}

namespace {

// Owner, mode and login name are filled only when a stat is given. If the lookup fails, or the uid
// has no entry, nome_dono stays empty and usuario prints the uid alone.
ProblemaPasta problema(ProblemaPasta::Tipo tipo, const std::string& pasta, int erro = 0,
                       const struct stat* st = nullptr) {
    ProblemaPasta p;
    p.tipo = tipo;
    p.pasta = pasta;
    p.erro = erro;
    if (st) {
        p.dono = st->st_uid;
        p.modo = st->st_mode;
        std::array<char, 1024> buf{};
        passwd pw{};
        passwd* r = nullptr;
        if (::getpwuid_r(st->st_uid, &pw, buf.data(), buf.size(), &r) == 0 && r && r->pw_name)
            p.nome_dono = r->pw_name;
    }
    return p;
}

// "usuário maria (uid 1001)", or "usuário de uid 1001" for a uid without a name.
std::string usuario(const ProblemaPasta& p) {
    const std::string uid = std::to_string(p.dono);
    return p.nome_dono.empty() ? "usuário de uid " + uid : "usuário " + p.nome_dono + " (uid " + uid + ")";
}

// Keeps the permission, setuid, setgid and sticky bits as four octal digits, e.g. st_mode 040755
// gives "0755".
std::string octal(unsigned modo) {
    char s[8];
    std::snprintf(s, sizeof s, "%04o", modo & 07777);
    return s;
}

} // namespace

std::optional<ProblemaPasta> prepara_pasta(const std::string& pasta, bool cria,
                                           std::optional<unsigned> usuario) {
    using T = ProblemaPasta::Tipo;
    if (pasta.empty()) return problema(T::sem_nome, pasta);
    struct stat st {};
    if (::lstat(pasta.c_str(), &st) != 0) {
        if (errno != ENOENT) return problema(T::inacessivel, pasta, errno);
        if (!cria) return problema(T::ausente, pasta, errno);
        // EEXIST is tolerated because something may appear between lstat and mkdir; the second
        // lstat then checks whatever stands there.
        if (::mkdir(pasta.c_str(), 0700) != 0 && errno != EEXIST)
            return problema(T::nao_criada, pasta, errno);
        if (::lstat(pasta.c_str(), &st) != 0) return problema(T::inacessivel, pasta, errno);
    }
    if (!S_ISDIR(st.st_mode)) return problema(T::nao_e_pasta, pasta, 0, &st);
    // Ownership is checked before the modes, so chmod is only tried on a directory of the expected
    // user.
    if (st.st_uid != usuario.value_or(::getuid())) return problema(T::de_outro_usuario, pasta, 0, &st);
    // Any group or other bit fails the check, e.g. 0750 fails on its 050 bits. With cria the
    // folder goes to 0700; without it the result is aberta.
    if ((st.st_mode & 077) != 0) {
        if (!cria) return problema(T::aberta, pasta, 0, &st);
        if (::chmod(pasta.c_str(), 0700) != 0) return problema(T::nao_restringida, pasta, errno, &st);
    }
    return std::nullopt;
}

std::string motivo_pasta(const ProblemaPasta& p) {
    using T = ProblemaPasta::Tipo;
    // The system reason is appended only when a call failed.
    const std::string erro = p.erro ? ": " + motivo_sistema(p.erro) : std::string();
    switch (p.tipo) {
    case T::sem_nome:
        return "pasta da ponte não informada";
    case T::ausente:
    case T::inacessivel:
        return "pasta da ponte inacessível: " + p.pasta + erro;
    case T::nao_criada:
        return "não foi possível criar a pasta da ponte " + p.pasta + erro;
    case T::nao_e_pasta:
        return "a pasta da ponte não é um diretório: " + p.pasta;
    case T::de_outro_usuario:
        return "a pasta da ponte pertence a outro usuário: " + p.pasta;
    case T::aberta:
        return "a pasta da ponte está aberta a outros usuários: " + p.pasta;
    case T::nao_restringida:
        return "não foi possível restringir a pasta da ponte " + p.pasta + erro;
    }
    // Reached only for a Tipo value that none of the cases names.
    return "pasta da ponte inválida: " + p.pasta;
}

std::string explica_pasta(const ProblemaPasta& p) {
    using T = ProblemaPasta::Tipo;
    const std::string pasta = "A pasta da ligação com os simuladores, " + p.pasta + ", ";
    std::string o_que;
    switch (p.tipo) {
    // A folder that is only missing gets no explanation.
    case T::ausente:
        return {};
    case T::sem_nome:
        o_que = "A pasta da ligação com os simuladores não foi informada.";
        break;
    case T::inacessivel:
    case T::nao_criada:
        o_que = "Não foi possível usar a pasta da ligação com os simuladores, " + p.pasta + ": " +
                motivo_sistema(p.erro);
        break;
    case T::nao_e_pasta: {
        // modo comes from lstat, so a symbolic link can be told apart here.
        const char* tipo = S_ISLNK(p.modo)   ? "um link simbólico"
                           : S_ISREG(p.modo) ? "um arquivo"
                                             : "um arquivo especial";
        o_que = pasta + "não é uma pasta: é " + tipo + " do " + usuario(p) + ".";
        break;
    }
    case T::de_outro_usuario:
        o_que = pasta + "pertence ao " + usuario(p) + ".";
        break;
    case T::aberta:
    case T::nao_restringida:
        o_que = pasta + "do " + usuario(p) + ", está aberta a outros usuários (modo " + octal(p.modo) + ").";
        break;
    }
    // Every explanation that is not empty ends with the same advice, naming the variable that
    // picks another folder.
    return o_que +
           "\nSem ela, os simuladores não se ligam ao Korvel1. Para usar outra pasta, defina a "
           "variável de ambiente " +
           std::string(variavel_pasta) + " com uma pasta sua antes de abrir o Korvel1.";
}

bool nome_servico_valido(std::string_view nome) {
    // "." and ".." would name the folder itself or its parent.
    if (nome.empty() || nome == "." || nome == "..") return false;
    // The explicit length 3 puts the zero byte into the set; built from the literal alone, the
    // view would end at that zero.
    return nome.find_first_of(std::string_view("/|\0", 3)) == std::string_view::npos;
}

CaminhoSocket caminho_socket(const std::string& pasta, std::string_view servico) {
    if (!nome_servico_valido(servico))
        return {{}, "nome de serviço inválido: \"" + std::string(servico) + "\""};
    std::string c = pasta;
    if (c.empty() || c.back() != '/') c.push_back('/');
    // Service names ignore case, as DDE's do: the file takes the folded name.
    c.append(chave_nome(servico));
    // The room for the suffixes must fit too, e.g. a path of 100 bytes plus 8 is 108, over 106,
    // and is refused.
    if (c.size() + folga_caminho > comprimento_maximo_caminho)
        return {{}, "caminho do socket da ponte longo demais: " + c};
    return {c, {}};
}

bool socket_vivo(const std::string& caminho) {
    sockaddr_un a{};
    // A path too long for sun_path is reported as not live.
    if (caminho.size() >= sizeof(a.sun_path)) return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    a.sun_family = AF_UNIX;
    std::memcpy(a.sun_path, caminho.c_str(), caminho.size() + 1);
    // Succeeds only while a process listens there; a missing file or a refused connection gives
    // false.
    const bool vivo = ::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof(a)) == 0;
    ::close(fd);
    return vivo;
}

TravaServico::~TravaServico() {
    libera();
}

TravaServico::Resultado TravaServico::obtem(const std::string& caminho_socket) {
    // Any lock already held is dropped before the new one is tried.
    libera();
    const std::string nome = caminho_socket + ".lock";
    // O_NOFOLLOW makes open fail on a symbolic link at the lock's name instead of creating or
    // locking the file it points to.
    const int fd = ::open(nome.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        erro_ = "não foi possível abrir " + nome + ": " + motivo_sistema(errno);
        return Resultado::falhou;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int e = errno;
        ::close(fd);
        // Held by another process: reported as ocupada at once, without waiting and without an
        // error text.
        if (e == EWOULDBLOCK) return Resultado::ocupada;
        erro_ = "não foi possível travar " + nome + ": " + motivo_sistema(e);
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

// Only the first bar splits, so "a|b|c" gives service "a" and topic "b|c"; either part may be
// empty.
std::optional<ServicoTopico> separa_servico_topico(std::string_view texto) {
    const auto barra = texto.find('|');
    if (barra == std::string_view::npos) return std::nullopt;
    return ServicoTopico{std::string(texto.substr(0, barra)), std::string(texto.substr(barra + 1))};
}

} // namespace korvel::ponte
