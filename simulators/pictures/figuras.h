#pragma once
// The picture files the plants load at run time: one folder below each program's own folder, the
// file names the plants ask for, and the size each is drawn at (pixels; 15 twips to the pixel).
// The build draws them (gera_figuras); a plant checks them before it links.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace korvel::simuladores {

struct FiguraPlanta {
    const char* programa; // the simulator program
    const char* pasta;    // below the program's own folder
    const char* arquivo;
    int largura;
    int altura;
};

// Every file of every plant, grouped by program.
std::span<const FiguraPlanta> figuras_plantas();

// The path of a picture beside a program installed in `pasta_programa`.
std::filesystem::path caminho_figura(const std::filesystem::path& pasta_programa, const FiguraPlanta& f);

// Whether a BMP file whose first bytes are `inicio` (at least its two headers) and whose size is
// `tamanho` holds the whole picture its headers describe. Anything else, a text file or a picture cut
// short, is damaged.
bool bmp_inteiro(std::span<const std::uint8_t> inicio, std::uintmax_t tamanho);

struct FiguraRecusada {
    std::string nome; // "<pasta>/<arquivo>"
    bool danificada;  // false: missing
};

// The first of the program's pictures beside it that is missing or damaged; nullopt if none.
std::optional<FiguraRecusada> figura_recusada(const std::filesystem::path& pasta_programa,
                                              std::string_view programa);

} // namespace korvel::simuladores
