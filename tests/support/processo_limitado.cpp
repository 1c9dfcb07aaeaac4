/*
 * Spawns a child with stdin and stdout on /dev/null and stderr on a pipe, then reads that pipe
 * until one of these happens: the awaited text appears, resident memory passes the limit, the
 * deadline passes, or the child exits after closing stderr. A child not seen to exit is killed and
 * reaped.
 */
#include "tests/support/processo_limitado.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace korvel::teste {

namespace {

// Reads VmRSS from /proc/<pid>/status, in kilobytes; a missing file or key gives 0, which never
// trips the memory limit.
long residente_kb(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    std::string chave;
    while (f >> chave) {
        if (chave == "VmRSS:") {
            long kb = 0;
            f >> kb;
            return kb;
        }
        f.ignore(4096, '\n');
    }
    return 0;
}

} // namespace

FimProcesso executa_limitado(const std::vector<std::string>& argv, const std::vector<std::string>& ambiente,
                             const LimitesProcesso& limites) {
    FimProcesso r;
    int canal[2];
    // O_CLOEXEC keeps the read end out of the child; the dup2 action still hands the write end
    // over as its stderr.
    if (argv.empty() || ::pipe2(canal, O_CLOEXEC) != 0) return r;
    std::vector<std::string> amb;
    for (char** e = environ; *e; ++e)
        amb.emplace_back(*e);
    amb.insert(amb.end(), ambiente.begin(), ambiente.end());
    std::vector<char*> args, envp;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const auto& e : amb)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_addopen(&acoes, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&acoes, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&acoes, canal[1], 2);
    pid_t pid = -1;
    const int falhou = ::posix_spawn(&pid, args[0], &acoes, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&acoes);
    ::close(canal[1]);
    if (falhou != 0) {
        ::close(canal[0]);
        r.erros = std::strerror(falhou);
        return r;
    }

    const auto prazo = std::chrono::steady_clock::now() + limites.tempo;
    // Turns false on end of file, which comes only because the parent closed its write end; from
    // then on the loop checks for the exit every 20 ms.
    bool aberto = true;
    int estado = 0;
    struct rusage uso {};
    for (;;) {
        if (!limites.espera.empty() && r.erros.find(limites.espera) != std::string::npos) {
            r.achou = true;
            break;
        }
        if (limites.memoria_kb > 0 && residente_kb(pid) > limites.memoria_kb) {
            r.estourou = true;
            break;
        }
        const auto falta =
            std::chrono::duration_cast<std::chrono::milliseconds>(prazo - std::chrono::steady_clock::now())
                .count();
        if (falta <= 0) break;
        if (!aberto) {
            // stderr closed: only the exit is left to wait for.
            if (::wait4(pid, &estado, WNOHANG, &uso) == pid) {
                r.saiu = true;
                break;
            }
            ::usleep(20000);
            continue;
        }
        pollfd p{canal[0], POLLIN, 0};
        // Waits at most 50 ms or the time left, whichever is smaller; with 30 ms left it waits 30.
        if (::poll(&p, 1, static_cast<int>(std::min<long long>(falta, 50))) > 0) {
            char b[4096];
            const ssize_t n = ::read(canal[0], b, sizeof b);
            if (n > 0)
                r.erros.append(b, static_cast<std::size_t>(n));
            else if (n == 0 || errno != EINTR)
                aberto = false;
        }
    }
    ::close(canal[0]);
    // Every path except a seen exit ends with SIGKILL and a blocking reap.
    if (!r.saiu) {
        ::kill(pid, SIGKILL);
        ::wait4(pid, &estado, 0, &uso);
    }
    // codigo stays -1 unless the child exited normally on its own.
    if (r.saiu && WIFEXITED(estado)) r.codigo = WEXITSTATUS(estado);
    r.memoria_maxima_kb = uso.ru_maxrss;
    return r;
}

} // namespace korvel::teste
