#include "ide/compiler/ferramentas.h"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace korvel::compiler {

namespace fs = std::filesystem;

namespace {

bool mesmo_nome(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The entry of `pasta` named `nome` whatever its case; the exact spelling wins when both exist.
fs::path parte_existente(const fs::path& pasta, std::string_view nome) {
    std::error_code ec;
    const fs::path exata = pasta / std::string(nome);
    if (fs::exists(exata, ec)) return exata;
    for (fs::directory_iterator it(pasta, ec), fim; !ec && it != fim; it.increment(ec)) {
        const std::string n = it->path().filename().string();
        if (mesmo_nome(n, nome)) return it->path();
    }
    return exata;
}

} // namespace

fs::path pasta_firmware_de(const fs::path& base, std::string_view pasta_firmware) {
    fs::path p = base;
    std::size_t i = 0;
    while (i <= pasta_firmware.size()) {
        std::size_t j = pasta_firmware.find_first_of("\\/", i);
        if (j == std::string_view::npos) j = pasta_firmware.size();
        const std::string_view parte = pasta_firmware.substr(i, j - i);
        if (!parte.empty() && parte != "." && parte != "..") p = parte_existente(p, parte);
        i = j + 1;
    }
    return p;
}

ExecucaoFerramenta executa_make_clean(const fs::path& pasta, const ProgramasFerramentas& programas) {
    return {{programas.make, "clean"}, pasta};
}

ExecucaoFerramenta executa_make(const TModeloControlador& m, const fs::path& pasta,
                                const ProgramasFerramentas& programas) {
    if (m.comando_montagem == ComandoMontagem::monta_bat)
        return {{(pasta / std::string(script_montagem)).string()}, pasta};
    return {{programas.make}, pasta};
}

std::string parte_avrdude_instalada(std::string_view parte) {
    if (mesmo_nome(parte, "m164")) return "m164p";
    return std::string(parte);
}

std::optional<ExecucaoFerramenta> grava_avrdude(const TModeloControlador& m, const fs::path& pasta,
                                                const std::string& porta,
                                                const ProgramasFerramentas& programas) {
    if (m.parte_avrdude.empty()) return std::nullopt;
    return ExecucaoFerramenta{{programas.avrdude, "-P", porta, "-p", parte_avrdude_instalada(m.parte_avrdude),
                               "-c", "avr910", "-U", "flash:w:PLC_download.hex"},
                              pasta};
}

int avanca_barra(int posicao, int passo, int maximo) {
    const long long p = std::min<long long>(static_cast<long long>(posicao) + passo, maximo);
    return p == maximo ? 0 : static_cast<int>(std::max<long long>(p, 0));
}

} // namespace korvel::compiler
