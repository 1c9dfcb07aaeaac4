#pragma once
// The picture files the plants load at run time: one folder below each program's own folder, the
// file names the plants ask for, and the size each is drawn at (pixels; 15 twips to the pixel).
// The build draws them (gera_figuras); a plant checks them before it links.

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

// The first of the program's pictures missing beside it, as "<pasta>/<arquivo>"; nullopt if none.
std::optional<std::string> figura_ausente(const std::filesystem::path& pasta_programa,
                                          std::string_view programa);

} // namespace korvel::simuladores
