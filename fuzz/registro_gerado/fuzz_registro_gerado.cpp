// The firmware folders' record of what the generator wrote (".korvel_gerado"), which anyone may
// edit: any bytes parse without a crash, every entry kept has a 16-character hash and a one-line
// name, and the text written for the entries reads back as the same entries.

#include "firmware/pastas.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace korvel::firmware;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view texto(reinterpret_cast<const char*>(data), size);
    const auto registro = registro_de_texto(texto);
    for (const auto& [nome, resumo] : registro)
        if (resumo.size() != 16 || nome.empty() || nome.find('\n') != std::string::npos) std::abort();
    if (registro_de_texto(texto_registro(registro)) != registro) std::abort();
    return 0;
}
