#pragma once
// Where the link's sockets live: one folder per user that only that user can enter, so no other
// account can listen in on the simulation or poke its inputs.

#include <optional>
#include <string>
#include <string_view>

namespace korvel::ponte {

// Environment variable that moves the folder (tests run side by side, each with its own).
inline constexpr const char* variavel_pasta = "KORVEL_PONTE_DIR";
// sun_path holds 108 bytes with the closing zero; we stay one below.
inline constexpr std::size_t comprimento_maximo_caminho = 106;
// Room kept beside the socket path: the ".lock" file, and the temporary name the listener binds
// before it moves the socket into place.
inline constexpr std::size_t folga_caminho = 8;

// $KORVEL_PONTE_DIR, else $XDG_RUNTIME_DIR/korvel-ponte, else /tmp/korvel-ponte-<uid>.
std::string pasta_padrao();

// Checks the folder: a real directory (not a link) owned by this user with no access for others.
// With `cria`, a missing folder is made with mode 0700 and a folder of ours with looser modes is
// tightened. Returns why the folder cannot be used.
std::optional<std::string> prepara_pasta(const std::string& pasta, bool cria);

// Whether `nome` can name a service: not empty, no '/', '|' or zero byte, not "." or "..".
bool nome_servico_valido(std::string_view nome);

// The socket path of a service in `pasta` (named by the service in lower case), or why there is
// none (bad name, path too long).
struct CaminhoSocket {
    std::string caminho;
    std::string erro;
    bool ok() const { return erro.empty(); }
};
CaminhoSocket caminho_socket(const std::string& pasta, std::string_view servico);

// Whether someone listens on the socket at `caminho` (a connect succeeds).
bool socket_vivo(const std::string& caminho);

// The lock that makes a service single: held from start to end of the server, released by the
// kernel even when the process dies, so a socket file without its lock is stale.
class TravaServico {
public:
    TravaServico() = default;
    ~TravaServico();
    TravaServico(const TravaServico&) = delete;
    TravaServico& operator=(const TravaServico&) = delete;

    enum class Resultado { obtida, ocupada, falhou };
    Resultado obtem(const std::string& caminho_socket);
    void libera();
    bool ativa() const { return fd_ >= 0; }
    const std::string& erro() const { return erro_; }

private:
    int fd_ = -1;
    std::string erro_;
};

// Splits "service|topic" at the first bar; nullopt without a bar.
struct ServicoTopico {
    std::string servico;
    std::string topico;
};
std::optional<ServicoTopico> separa_servico_topico(std::string_view texto);

} // namespace korvel::ponte
