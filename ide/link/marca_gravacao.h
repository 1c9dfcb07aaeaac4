#pragma once
// The mark of a write that stopped part-way. The controller may then sit in its boot loader holding a
// half-written program, and any byte the boot loader reads as "E" would start it: the "RE"/"WE" of the
// MODBUS window, or a raw debug index byte of 69. While the mark is set, MODBUS and debugging are
// refused before they send a byte; the probe stops before its "E"; the write and the recovery may run,
// and the one that completes clears the mark.
//
// The mark outlives Korvel1 as a small file beside "config.prx", holding the port of the write that
// stopped (for the messages only: the mark holds for every port). At start-up the file's existence
// alone decides, whatever it is: a directory, a FIFO, a dangling link or an unreadable file all set
// the mark, and none of them is ever opened in a way that could block.

#include "ide/common/mensagem.h"
#include "ide/link/dono_porta.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace korvel::link {

inline constexpr const char* nome_arquivo_marca = "gravacao_incompleta.prx";

// After a write that stopped part-way: the boot loader still holds the controller, which no longer
// answers "TC\r", so only the recovery can reach it.
inline constexpr const char* texto_gravacao_incompleta =
    "A gravação não terminou: o controlador pode conter um programa incompleto.\rGrave o programa "
    "novamente com \"Recupera Firmware\" (menu \"Comunicação\") antes de usar o controlador.";

class MarcaGravacao {
public:
    // Start-up: the mark is set when the file exists in `dir_inicial`, the folder of "config.prx", and
    // from then on it is kept there. Without a folder the mark lives in memory only.
    void carrega(const std::filesystem::path& dir_inicial);

    bool ativa() const { return ativa_; }
    // The port of the write that stopped; empty when the file did not tell.
    const std::string& porta() const { return porta_; }
    std::optional<std::filesystem::path> arquivo() const;

    // A write on `porta` stopped part-way: the mark is set and its file written. Returns what the
    // failure message must add when the file could not be written.
    std::optional<std::string> marca(std::string_view porta);
    // The same, for a failed write: the text its message ends with (texto_gravacao_incompleta, and
    // what marca() returned).
    std::string marca_com_texto(std::string_view porta);
    // A write or a recovery completed: the mark is cleared and its file removed. Returns what the end
    // message must add when the file stays.
    std::optional<std::string> limpa();

    // Whether `uso` may send now: debugging and MODBUS are refused while the mark is set.
    std::optional<Mensagem> recusa(UsoPorta uso) const;
    // The message that names "Recupera Firmware", with the port of the write when known.
    std::string texto() const;

private:
    std::optional<std::filesystem::path> dir_;
    bool ativa_ = false;
    std::string porta_;
};

} // namespace korvel::link
