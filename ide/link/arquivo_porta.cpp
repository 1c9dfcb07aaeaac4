/*
 * Reads, checks and writes the port record kept in the start-up directory. A name goes through
 * nome_porta_valido before it becomes a device path (caminho_porta) or a record (registro_porta).
 * A record read back by le_ajuste_com goes through decodifica_registro_porta, which falls back to
 * porta_padrao on short or invalid content. salva_ajuste_com refuses bad names before building the
 * record, then hands the bytes to the common writer and turns its error code into a message.
 */
#include "ide/link/arquivo_porta.h"

#include "ide/common/gravacao.h"
#include "sistema/motivo_sistema.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace korvel::link {

namespace fs = std::filesystem;

namespace {

// Takes unsigned char so that bytes above 127 fall outside every range instead of comparing as
// negative values.
bool caractere_nome(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Every refusal or failure in this file carries the same title.
Mensagem erro(std::string texto) {
    return {std::move(texto), "ERRO !!!"};
}

} // namespace

// An empty variable counts as unset, so a set but blank KORVEL_DISPOSITIVOS still resolves to
// /dev.
fs::path pasta_dispositivos() {
    const char* p = std::getenv("KORVEL_DISPOSITIVOS");
    if (p && *p) return p;
    return "/dev";
}

// No "/", no "..", no leading "-": the name can only name an entry of the device folder and can
// never be read as an option.
bool nome_porta_valido(std::string_view nome) {
    // The length is checked first, so an empty name or one of 11 or more characters is refused
    // before any byte is looked at.
    if (nome.empty() || nome.size() > tamanho_nome_porta) return false;
    for (char c : nome)
        if (!caractere_nome(static_cast<unsigned char>(c))) return false;
    return true;
}

fs::path caminho_porta(const fs::path& pasta, std::string_view nome) {
    return pasta / fs::path(std::string(nome));
}

std::array<std::uint8_t, tamanho_registro_porta> registro_porta(std::string_view nome) {
    std::array<std::uint8_t, tamanho_registro_porta> r{};
    // n is at most 10, so index 1 + k stays below the 11-byte size. For example, "ttyUSB0" gives
    // {7,'t','t','y','U','S','B','0',0,0,0}.
    const std::size_t n = std::min(nome.size(), tamanho_nome_porta);
    r[0] = static_cast<std::uint8_t>(n);
    for (std::size_t k = 0; k < n; ++k)
        r[1 + k] = static_cast<std::uint8_t>(nome[k]);
    return r;
}

std::string decodifica_registro_porta(std::span<const std::uint8_t> bytes) {
    // A file shorter than 11 bytes counts as holding no name, even when its length byte and name
    // would fit.
    if (bytes.size() < tamanho_registro_porta) return porta_padrao;
    // The length byte is capped, so 200 reads only the ten name bytes. Length 0 gives an empty
    // name, which the validity check then turns into the default.
    const std::size_t n = std::min<std::size_t>(bytes[0], tamanho_nome_porta);
    std::string nome(reinterpret_cast<const char*>(bytes.data() + 1), n);
    return nome_porta_valido(nome) ? nome : std::string(porta_padrao);
}

std::string le_ajuste_com(const fs::path& dir_inicial) {
    const fs::path arquivo = dir_inicial / nome_arquivo_porta;
    // O_NONBLOCK keeps the open from waiting when the name is a FIFO or a device rather than a
    // regular file.
    const int fd = ::open(arquivo.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return porta_padrao;
    std::array<std::uint8_t, tamanho_registro_porta> r{};
    std::size_t lidos = 0;
    // Reads until 11 bytes have arrived or the file ends. EINTR retries the read; any other error
    // or end of file stops with what was read, and a short count then decodes to the default.
    while (lidos < r.size()) {
        const ssize_t n = ::read(fd, r.data() + lidos, r.size() - lidos);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        lidos += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return decodifica_registro_porta(std::span(r.data(), lidos));
}

std::optional<Mensagem> salva_ajuste_com(const fs::path& dir_inicial, std::string_view nome) {
    // This test comes before nome_porta_valido only to give its own message; the validity check
    // would refuse the name too.
    if (nome.size() > tamanho_nome_porta)
        return erro("O nome da porta \"" + std::string(nome) + "\" tem mais de 10 caracteres.\r" +
                    "A porta não foi salva.");
    if (!nome_porta_valido(nome)) return erro("Nome de porta inválido: \"" + std::string(nome) + "\"");

    const auto r = registro_porta(nome);
    const fs::path alvo = dir_inicial / nome_arquivo_porta;
    auto falha = [&](int e) {
        return erro("Não foi possível salvar " + alvo.string() + ": " + motivo_sistema(e));
    };
    // The common writer: a failed save leaves the old file, no write follows a link at the name, and
    // a temporary a killed save left is removed.
    OpcoesGravacao opcoes;
    opcoes.permissoes = 0644;
    opcoes.duravel = true;
    if (const std::error_code e =
            grava_arquivo(alvo, std::string_view(reinterpret_cast<const char*>(r.data()), r.size()), opcoes))
        return falha(e.value());
    return std::nullopt;
}

} // namespace korvel::link
