/*
 * Builds the argument lists and working folders for the compile's outside tools and the avrdude
 * write, maps a table part to the installed avrdude's name, and steps the progress bar; each tool
 * runs in the model's firmware folder that is passed in.
 */
#include "ide/compiler/ferramentas.h"

#include "ide/common/pastas.h"

#include <algorithm>

namespace korvel::compiler {

namespace fs = std::filesystem;

fs::path pasta_firmware_de(const fs::path& base, std::string_view pasta_firmware) {
    return resolve_pasta(base, pasta_firmware);
}

ExecucaoFerramenta executa_make_clean(const fs::path& pasta, const ProgramasFerramentas& programas) {
    return {{programas.make, "clean"}, pasta};
}

ExecucaoFerramenta executa_make(const modelos::TModeloControlador& m, const fs::path& pasta,
                                const ProgramasFerramentas& programas) {
    // Script-built models run the script by its full path rather than through make. The working
    // folder is the same either way, so the image ends up in one place.
    if (m.comando_montagem == modelos::ComandoMontagem::monta_sh)
        return {{(pasta / std::string(script_montagem)).string()}, pasta};
    return {{programas.make}, pasta};
}

std::string parte_avrdude_instalada(std::string_view parte) {
    // The comparison ignores letter case, so "M164" also becomes "m164p"; every other part passes
    // through unchanged.
    if (iguais_sem_caixa(parte, "m164")) return "m164p";
    return std::string(parte);
}

std::optional<ExecucaoFerramenta> grava_avrdude(const modelos::TModeloControlador& m, const fs::path& pasta,
                                                const std::string& porta,
                                                const ProgramasFerramentas& programas) {
    if (m.parte_avrdude.empty()) return std::nullopt;
    // The programmer type is fixed, and the HEX name is relative, so it is found in `pasta`, the
    // run's working folder.
    return ExecucaoFerramenta{{programas.avrdude, "-P", porta, "-p", parte_avrdude_instalada(m.parte_avrdude),
                               "-c", "avr910", "-U", "flash:w:PLC_download.hex"},
                              pasta};
}

int avanca_barra(int posicao, int passo, int maximo) {
    // The sum is taken in long long so a position near INT_MAX cannot overflow. With the driver's
    // values, 79900 + 200 reaches 80000 and the bar restarts at 0; a negative result is raised to
    // 0.
    const long long p = std::min<long long>(static_cast<long long>(posicao) + passo, maximo);
    return p == maximo ? 0 : static_cast<int>(std::max<long long>(p, 0));
}

} // namespace korvel::compiler
