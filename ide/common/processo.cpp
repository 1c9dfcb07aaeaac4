/*
 * Runs a program with fork and execvp, its stdout and stderr on one pipe that the parent drains to
 * end of file before reaping the child with waitpid.
 */
#include "ide/common/processo.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

namespace korvel {

SaidaProcesso executa_e_espera(const std::vector<std::string>& argv, const std::filesystem::path& pasta) {
    SaidaProcesso r;
    if (argv.empty()) return r;
    int canal[2];
    // An empty argv or a failed pipe or fork returns codigo -1 and no output.
    if (pipe(canal) != 0) return r;
    // Built before the fork: the child of a threaded process should only exec.
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        close(canal[0]);
        close(canal[1]);
        return r;
    }
    if (pid == 0) {
        dup2(canal[1], 1);
        dup2(canal[1], 2);
        close(canal[0]);
        close(canal[1]);
        // 126 and 127 reach the caller as ordinary exit codes, like the program's own.
        if (chdir(pasta.c_str()) != 0) _exit(126);
        execvp(args[0], args.data());
        _exit(127);
    }
    // The parent's write end must be closed first, or read would never see end of file.
    close(canal[1]);
    char b[4096];
    ssize_t n;
    while ((n = read(canal[0], b, sizeof b)) > 0)
        r.saida.append(b, static_cast<std::size_t>(n));
    close(canal[0]);
    int estado = 0;
    waitpid(pid, &estado, 0);
    r.codigo = WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
    return r;
}

bool no_path(std::string_view nome) {
    const char* path = std::getenv("PATH");
    std::istringstream partes(path ? path : "");
    std::string d;
    while (std::getline(partes, d, ':'))
        if (!d.empty() && access((std::filesystem::path(d) / nome).c_str(), X_OK) == 0) return true;
    return false;
}

} // namespace korvel
