#pragma once
// The mark of a write in progress. From the first byte that can change the controller's flash until
// the controller holds the whole image, the controller may sit in its boot loader with part of a
// program, and any byte the boot loader reads as "E" would start it: the "RE"/"WE" of the MODBUS
// window, a raw debug index byte of 69, the probe's "E". So the mark is written before that first
// byte and removed only once the write completed; a quit, a signal, a crash or a tool that died
// leaves it. While it is set, MODBUS, debugging and the probe are refused before they send; the write
// that set it and the recovery go on, and the one that completes clears it.
//
// The mark is a small file beside "config.prx", holding the port of the write (for the messages only:
// the mark holds for every port). Whoever would send asks the file at that moment, so another
// Korvel1 on the same folder sees it too. Its existence alone decides, whatever it is: a directory, a
// FIFO, a dangling link or an unreadable file all set the mark, and none of them is ever opened in a
// way that could block. Only a mark whose file could not be written lives in this process's memory,
// and then that memory decides too, until Korvel1 closes.

#include "ide/common/mensagem.h"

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
    // Where the file lives: `dir_inicial`, the folder of "config.prx". Until it is known, a mark
    // lives in memory only.
    void define_pasta(const std::filesystem::path& dir_inicial);

    // Anything at the file's name now, or a mark this Korvel1 could not write.
    bool ativa() const;
    // The port of the write, when the file (or the memory) tells; else empty.
    std::string porta() const;
    std::optional<std::filesystem::path> arquivo() const;

    // A write on `porta` is about to change the flash: the file is written, its data and its name
    // on the disk before this returns. Returns what a failure message must add when the file could
    // not be written (the mark then lives in memory).
    std::optional<std::string> marca(std::string_view porta);
    // The same, for a failed write: the text its message ends with (texto_gravacao_incompleta, and
    // what marca() returned).
    std::string marca_com_texto(std::string_view porta);
    // The controller holds the whole image: the file is removed and the memory cleared. Returns what
    // the end message must add when the file stays.
    std::optional<std::string> limpa();

    // A tool that writes the whole flash (avrdude) is about to start on `porta`: the mark is set as by
    // marca(). Returns whether it was set before, for nao_iniciou().
    bool antes_da_ferramenta(std::string_view porta);
    // That tool never started, so the flash is as it was: the mark is left as it was before
    // antes_da_ferramenta() (`estava`). Returns what the message must add when the file stays.
    std::optional<std::string> nao_iniciou(bool estava);

    // The refusal of a road that would send while the mark is set.
    std::optional<Mensagem> recusa() const;
    // The message that names "Recupera Firmware", with the port of the write when known.
    std::string texto() const;

private:
    std::optional<std::filesystem::path> dir_;
    bool memoria_ = false; // set by a mark whose file could not be written
    std::string porta_memoria_;
};

} // namespace korvel::link
