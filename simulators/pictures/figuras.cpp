#include "simulators/pictures/figuras.h"

#include <array>
#include <system_error>

namespace korvel::simuladores {

namespace {

// Sizes follow the controls that show them: a small box 585x645 twips and a big one 1050x645, the
// input belt 5235x1110, the elevator 1110x5235, the inflow stream 2160x430.
constexpr std::array<FiguraPlanta, 32> figuras{{
    {"crate_sorter", "separador_caixas", "caixa1.bmp", 39, 43},
    {"crate_sorter", "separador_caixas", "caixa2.bmp", 70, 43},
    {"crate_sorter", "separador_caixas", "esteirah1.bmp", 349, 74},
    {"crate_sorter", "separador_caixas", "esteirah2.bmp", 349, 74},
    {"crate_sorter", "separador_caixas", "esteirah3.bmp", 349, 74},
    {"crate_sorter", "separador_caixas", "esteirah4.bmp", 349, 74},
    {"crate_sorter", "separador_caixas", "esteirav1.bmp", 74, 349},
    {"crate_sorter", "separador_caixas", "esteirav2.bmp", 74, 349},
    {"crate_sorter", "separador_caixas", "esteirav3.bmp", 74, 349},
    {"crate_sorter", "separador_caixas", "esteirav4.bmp", 74, 349},
    {"crate_filler", "figuras_sis_enchimento", "rolo_meio1.bmp", 48, 48},
    {"crate_filler", "figuras_sis_enchimento", "rolo_meio2.bmp", 48, 48},
    {"crate_filler", "figuras_sis_enchimento", "rolo_meio3.bmp", 48, 48},
    {"crate_filler", "figuras_sis_enchimento", "rolo_meio4.bmp", 48, 48},
    {"crate_filler", "figuras_sis_enchimento", "rolo_ponta1.bmp", 48, 48},
    {"crate_filler", "figuras_sis_enchimento", "rolo_ponta2.bmp", 48, 48},
    {"crate_filler", "figuras_sis_enchimento", "rolo_ponta3.bmp", 48, 48},
    {"crate_filler", "figuras_sis_enchimento", "rolo_ponta4.bmp", 48, 48},
    {"crate_filler", "figuras_sis_enchimento", "rolo_motor1.bmp", 64, 48},
    {"crate_filler", "figuras_sis_enchimento", "rolo_motor2.bmp", 64, 48},
    {"crate_filler", "figuras_sis_enchimento", "rolo_motor3.bmp", 64, 48},
    {"crate_filler", "figuras_sis_enchimento", "rolo_motor4.bmp", 64, 48},
    {"tank_level", "figuras_bomba", "valvula_fechada.bmp", 170, 262},
    {"tank_level", "figuras_bomba", "valvula_aberta.bmp", 170, 262},
    {"tank_level", "figuras_bomba", "valv_fch.bmp", 48, 32},
    {"tank_level", "figuras_bomba", "valv_ab.bmp", 48, 32},
    {"tank_level", "figuras_bomba", "enchendo1.bmp", 144, 29},
    {"tank_level", "figuras_bomba", "enchendo2.bmp", 144, 29},
    {"tank_level", "figuras_bomba", "enchendo3.bmp", 144, 29},
    {"tank_level", "figuras_bomba", "Bomba1.bmp", 64, 48},
    {"tank_level", "figuras_bomba", "Bomba2.bmp", 64, 48},
    {"tank_level", "figuras_bomba", "Bomba3.bmp", 64, 48},
}};

} // namespace

std::span<const FiguraPlanta> figuras_plantas() {
    return figuras;
}

std::filesystem::path caminho_figura(const std::filesystem::path& pasta_programa, const FiguraPlanta& f) {
    return pasta_programa / f.pasta / f.arquivo;
}

std::optional<std::string> figura_ausente(const std::filesystem::path& pasta_programa,
                                          std::string_view programa) {
    for (const auto& f : figuras)
        if (programa == f.programa) {
            std::error_code ec;
            if (!std::filesystem::is_regular_file(caminho_figura(pasta_programa, f), ec))
                return std::string(f.pasta) + "/" + f.arquivo;
        }
    return std::nullopt;
}

} // namespace korvel::simuladores
