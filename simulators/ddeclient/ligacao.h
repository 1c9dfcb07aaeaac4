#pragma once
// The life of a simulator's links to Korvel1: not linked, then linked, then ended for good, and what
// each way of ending means for the program (its exit code and the message it leaves).

#include <string>
#include <string_view>

namespace korvel::simuladores {

enum class EstadoLigacao { nao_ligado, ligado, encerrado };

enum class MotivoFim {
    fim_recebido,      // the output text read "fim"
    janela_fechada,    // the user closed the window
    sem_servidor,      // no Korvel1 (or not its topic) when the links opened
    conexao_perdida,   // Korvel1 went away without "fim"
    poke_falhou,       // an input could not be sent
    figura_ausente,    // a picture file of the plant is missing
    figura_danificada, // one is there but holds no whole picture
};

struct Encerramento {
    MotivoFim motivo = MotivoFim::janela_fechada;
    int codigo_saida = 0;
    // For the user (a box at start-up) or the log; empty when the end needs no word.
    std::string mensagem;
    // What the user reads in the box of a missing server: the message without the link's own
    // account, followed by the explanation when the bridge's folder is at fault.
    std::string aviso;
};

// What the user reads when no server answers a link, at start-up or on a relink: "Servidor DDE não
// encontrado", followed by `explicacao` (what is wrong with the bridge's folder) when there is one.
std::string aviso_sem_servidor(std::string_view explicacao = {});

// How the program ends for a reason; `detalhe` is the link's own account of the failure,
// `explicacao` what the user can do about it (the bridge's folder taken).
Encerramento politica_fim(MotivoFim motivo, std::string_view detalhe = {}, std::string_view explicacao = {});

// The state machine; the first end wins and later ones change nothing.
class CicloLigacao {
public:
    EstadoLigacao estado() const { return estado_; }
    // Only from nao_ligado; false otherwise.
    bool liga();
    // True when this call ended the links (the first end).
    bool encerra(MotivoFim motivo, std::string_view detalhe = {}, std::string_view explicacao = {});
    const Encerramento& encerramento() const { return fim_; }

private:
    EstadoLigacao estado_ = EstadoLigacao::nao_ligado;
    Encerramento fim_;
};

} // namespace korvel::simuladores
