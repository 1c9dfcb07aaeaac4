// The menu file reader: any bytes are refused as no menu or load into 15 rows without a crash; a menu
// that may be saved saves to a whole file that is never refused and loads back the same; and the code
// generated from it either is refused or keeps every string literal closed on its own line, so no
// text reaches the firmware as code.

#include "ide/hmi/arquivo_mmi.h"
#include "ide/hmi/gerador_ihm.h"

#include <cstdint>
#include <cstdlib>
#include <span>

using namespace korvel::hmi;

namespace {

Menu carrega(std::span<const std::uint8_t> bytes) {
    Menu m;
    aplica_registros_mmi(m, decodifica_registros_mmi(bytes));
    return m;
}

bool literais_fechados(const std::string& linha) {
    bool dentro = false;
    for (std::size_t i = 0; i < linha.size(); ++i) {
        if (dentro && linha[i] == '\\') {
            ++i;
            continue;
        }
        if (linha[i] == '"') dentro = !dentro;
    }
    return !dentro;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const bool recusado = recusa_arquivo_mmi("menu.mmi", bytes).has_value();
    if (!recusado && size < tamanho_registro_mmi) std::abort();
    const Menu menu = carrega(bytes);
    if (!recusa_salvar_mmi(menu)) {
        const auto salvo = bytes_arquivo_mmi(menu);
        if (salvo.size() != tamanho_arquivo_mmi) std::abort();
        if (recusa_arquivo_mmi("menu.mmi", salvo)) std::abort();
        if (!(carrega(salvo) == menu)) std::abort();
    }
    for (int modelo : {21, 25, 58}) {
        const CodigoIhm c = gera_codigo_ihm(menu, modelo);
        if (c.erro.has_value() != c.linhas.empty()) std::abort();
        for (const std::string& l : c.linhas)
            if (!literais_fechados(l) || l.find('\n') != std::string::npos ||
                l.find('\r') != std::string::npos)
                std::abort();
    }
    return 0;
}
