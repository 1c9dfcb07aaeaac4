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

// What is wrong with the folder, as prepara_pasta finds it.
struct ProblemaPasta {
    enum class Tipo {
        sem_nome,         // no folder given
        ausente,          // missing and not to be made: no server has made it yet
        inacessivel,      // cannot be looked at (`erro`)
        nao_criada,       // could not be made (`erro`)
        nao_e_pasta,      // a link, a file or anything but a directory stands at its name
        de_outro_usuario, // a directory of another user
        aberta,           // ours, but open to others, and not to be tightened
        nao_restringida,  // ours and open to others, and tightening it failed (`erro`)
    };
    Tipo tipo = Tipo::sem_nome;
    std::string pasta;
    int erro = 0;          // errno of the call that failed
    unsigned dono = 0;     // uid of what stands at the name, when something does
    std::string nome_dono; // that user's login name; empty when the uid has none
    unsigned modo = 0;     // its st_mode: type and permission bits
};

// Checks the folder: a real directory (not a link) owned by `usuario` (this process's user by
// default) with no access for others. With `cria`, a missing folder is made with mode 0700 and a
// folder of ours with looser modes is tightened. Returns what is wrong with it.
std::optional<ProblemaPasta> prepara_pasta(const std::string& pasta, bool cria,
                                           std::optional<unsigned> usuario = std::nullopt);

// The short reason, for logs and the bridge's own errors.
std::string motivo_pasta(const ProblemaPasta& p);

// For the user: why the simulators cannot reach Korvel1 through this folder, naming the folder, what
// stands there and its owner, and the variable that picks another folder. Empty for a folder that
// is only missing: no server has run, and there is nothing to explain.
std::string explica_pasta(const ProblemaPasta& p);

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
