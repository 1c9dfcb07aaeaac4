#pragma once
// A save stopped in a child process once its temporary is whole, just before the rename: held there
// (its writer alive, the temporary locked) until the test kills it as a crash or a kill -9 would.

#include "ide/common/gravacao.h"

#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace korvel::teste {

class GravacaoSuspensa {
public:
    GravacaoSuspensa(const std::filesystem::path& destino, std::string_view conteudo,
                     OpcoesGravacao opcoes = opcoes_documento()) {
        int canal[2];
        if (::pipe(canal) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(canal[0]);
            opcoes.antes_de_renomear = [&](const std::filesystem::path& t) {
                const std::string nome = t.string();
                (void)!::write(canal[1], nome.data(), nome.size());
                ::close(canal[1]);
                for (;;)
                    ::pause();
            };
            (void)grava_arquivo(destino, conteudo, opcoes);
            ::_exit(1);
        }
        ::close(canal[1]);
        std::string nome;
        char bloco[256];
        for (ssize_t k; (k = ::read(canal[0], bloco, sizeof bloco)) != 0;) {
            if (k > 0)
                nome.append(bloco, static_cast<std::size_t>(k));
            else if (errno != EINTR)
                break;
        }
        ::close(canal[0]);
        temporario_ = nome;
    }
    ~GravacaoSuspensa() { mata(); }
    GravacaoSuspensa(const GravacaoSuspensa&) = delete;
    GravacaoSuspensa& operator=(const GravacaoSuspensa&) = delete;

    // The temporary the writer stopped at; empty if it never got there.
    const std::filesystem::path& temporario() const { return temporario_; }

    void mata() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        int estado = 0;
        ::waitpid(pid_, &estado, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    std::filesystem::path temporario_;
};

// A save killed between its temporary's write and its rename: the temporary it left.
inline std::filesystem::path gravacao_morta(const std::filesystem::path& destino, std::string_view conteudo,
                                            OpcoesGravacao opcoes = opcoes_documento()) {
    GravacaoSuspensa g(destino, conteudo, std::move(opcoes));
    g.mata();
    return g.temporario();
}

} // namespace korvel::teste
