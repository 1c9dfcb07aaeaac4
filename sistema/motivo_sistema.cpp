/*
 * Turns an errno value into a Portuguese sentence for the user through one switch over the POSIX
 * codes, with some related codes sharing a sentence. Any code without its own case falls back to a
 * sentence that carries the number, so every int gets some text.
 */
#include "sistema/motivo_sistema.h"

#include <cerrno>

namespace korvel {

// Builds a new string on each call. The tests compare the exact wording, and the same sentence
// ends the message that erro_arquivo builds.
std::string motivo_sistema(int erro) {
    switch (erro) {
    case EPERM:
        return "Operação não permitida.";
    case EACCES:
        return "Permissão negada.";
    case ENOENT:
        return "Arquivo ou pasta não encontrado.";
    case ENOTDIR:
        return "Uma parte do caminho não é uma pasta.";
    case EISDIR:
        return "É uma pasta, não um arquivo.";
    case EEXIST:
        return "O arquivo já existe.";
    case ENOTEMPTY:
        return "A pasta não está vazia.";
    case ENOSPC:
        return "Não há espaço livre no disco.";
    case EDQUOT:
        return "A cota de disco foi excedida.";
    case EROFS:
        return "O disco só permite leitura.";
    case ENAMETOOLONG:
        return "O nome do arquivo é longo demais.";
    case ELOOP:
        return "Ligações simbólicas demais no caminho.";
    // The per-process limit and the system-wide limit on open files read the same to the user.
    case EMFILE:
    case ENFILE:
        return "Há arquivos abertos demais.";
    case EFBIG:
        return "O arquivo é grande demais.";
    case EIO:
        return "Erro de leitura ou gravação no dispositivo.";
    case EBUSY:
        return "O dispositivo ou recurso está ocupado.";
    case ETXTBSY:
        return "O arquivo está em uso.";
    case EAGAIN:
        return "O recurso está ocupado; tente de novo.";
    case ENXIO:
    case ENODEV:
        return "Dispositivo não encontrado.";
    case EXDEV:
        return "O arquivo está em outro disco.";
    case ENOMEM:
    case ENOBUFS:
        return "Memória insuficiente.";
    case ECONNREFUSED:
        return "Ninguém atende nesse endereço.";
    case ECONNRESET:
    // A reset connection and a write to a closed pipe or socket both mean that the other end went
    // away.
    case EPIPE:
        return "A ligação foi desfeita pelo outro lado.";
    case ECONNABORTED:
        return "A ligação foi interrompida.";
    case EADDRINUSE:
        return "O endereço já está em uso.";
    case ETIMEDOUT:
        return "O tempo de espera se esgotou.";
    case EINVAL: // also the reader's refusal of a pipe or a device named as a file
        return "Operação inválida para este arquivo.";
    // The number is printed in decimal by std::to_string; the tests expect "Erro do sistema número
    // 133." for EHWPOISON.
    default:
        return "Erro do sistema número " + std::to_string(erro) + ".";
    }
}

} // namespace korvel
