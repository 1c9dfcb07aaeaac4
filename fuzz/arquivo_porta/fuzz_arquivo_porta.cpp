// The port file reader on arbitrary bytes: whatever the file holds, the name it gives is one the
// port may open.

#include "ide/link/arquivo_porta.h"

#include <cstdint>
#include <cstdlib>
#include <span>

using namespace korvel::link;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string nome = decodifica_registro_porta(std::span(data, size));
    if (!nome_porta_valido(nome)) std::abort();
    if (nome.find('/') != std::string::npos || nome.find("..") != std::string::npos || nome[0] == '-')
        std::abort();
    // What is read back is what a save of it would write.
    if (nome != porta_padrao) {
        const auto r = registro_porta(nome);
        if (decodifica_registro_porta(r) != nome) std::abort();
    }
    return 0;
}
