#include "ide/link/marca_gravacao.h"

#include "ide/common/descritor.h"
#include "ide/common/gravacao.h"
#include "ide/link/arquivo_porta.h"
#include "sistema/motivo_sistema.h"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvel::link {

namespace fs = std::filesystem;

namespace {

// The port a regular file names, or "" when it names none. Only a regular file is opened, and without
// waiting: the name was checked with lstat, and the open neither follows a link nor blocks.
std::string porta_do_arquivo(const fs::path& arquivo) {
    Descritor d{::open(arquivo.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
    struct stat st {};
    if (d.fd < 0 || ::fstat(d.fd, &st) != 0 || !S_ISREG(st.st_mode)) return {};
    char b[32];
    const ssize_t n = ::read(d.fd, b, sizeof b);
    if (n <= 0) return {};
    std::string nome(b, static_cast<std::size_t>(n));
    while (!nome.empty() && (nome.back() == '\n' || nome.back() == '\r'))
        nome.pop_back();
    return nome_porta_valido(nome) ? nome : std::string();
}

} // namespace

void MarcaGravacao::define_pasta(const fs::path& dir_inicial) {
    dir_ = dir_inicial;
}

bool MarcaGravacao::ativa() const {
    if (memoria_) return true;
    const auto a = arquivo();
    if (!a) return false;
    struct stat st {};
    if (::lstat(a->c_str(), &st) == 0) return true;
    // Only a name that is surely not there clears the mark; a folder that cannot be searched does not
    // prove the file absent.
    return errno != ENOENT && errno != ENOTDIR;
}

std::string MarcaGravacao::porta() const {
    if (const auto a = arquivo()) {
        struct stat st {};
        if (::lstat(a->c_str(), &st) == 0) return S_ISREG(st.st_mode) ? porta_do_arquivo(*a) : std::string();
    }
    return memoria_ ? porta_memoria_ : std::string();
}

std::optional<fs::path> MarcaGravacao::arquivo() const {
    if (!dir_) return std::nullopt;
    return *dir_ / nome_arquivo_marca;
}

std::optional<std::string> MarcaGravacao::marca(std::string_view porta) {
    porta_memoria_ = nome_porta_valido(porta) ? std::string(porta) : std::string();
    const auto a = arquivo();
    if (!a) {
        memoria_ = true;
        return std::nullopt;
    }
    // Synced: a power cut right after the first byte must not lose the mark.
    OpcoesGravacao sincronizada;
    sincronizada.duravel = true;
    const std::error_code e = grava_arquivo(*a, porta_memoria_ + "\n", sincronizada);
    memoria_ = static_cast<bool>(e);
    if (!e) return std::nullopt;
    return "O aviso de gravação incompleta não pôde ser salvo em \"" + a->string() +
           "\": " + motivo_sistema(e.value()) + "\rEle será esquecido quando o Korvel1 for fechado.";
}

std::string MarcaGravacao::marca_com_texto(std::string_view porta) {
    std::string t = texto_gravacao_incompleta;
    if (auto aviso = marca(porta)) t += "\r" + *aviso;
    return t;
}

std::optional<std::string> MarcaGravacao::limpa() {
    memoria_ = false;
    porta_memoria_.clear();
    const auto a = arquivo();
    if (!a) return std::nullopt;
    // A link is removed, not followed; an empty folder of that name goes too.
    std::error_code e;
    fs::remove(*a, e);
    if (!e) return std::nullopt;
    return "Não foi possível apagar \"" + a->string() + "\": " + motivo_sistema(e.value()) +
           "\rApague esse arquivo: enquanto ele existir, o Korvel1 tratará o controlador como se a "
           "gravação não tivesse terminado.";
}

bool MarcaGravacao::antes_da_ferramenta(std::string_view porta) {
    const bool estava = ativa();
    marca(porta);
    return estava;
}

std::optional<std::string> MarcaGravacao::nao_iniciou(bool estava) {
    if (estava) return std::nullopt;
    return limpa();
}

std::optional<Mensagem> MarcaGravacao::recusa() const {
    if (!ativa()) return std::nullopt;
    return Mensagem{texto(), "ERRO !!!"};
}

std::string MarcaGravacao::texto() const {
    std::string t = texto_gravacao_incompleta;
    const std::string p = porta();
    if (!p.empty()) t += "\rPorta da gravação interrompida: " + p + ".";
    return t;
}

} // namespace korvel::link
