/*
 * Creates a uniquely named folder under the system temp directory with mkdtemp, and deletes it
 * with all its contents on destruction, ignoring any error.
 */
#include "tests/support/pasta_temporaria.h"

#include <cstdlib>
#include <stdexcept>
#include <unistd.h>

namespace korvel::teste {

PastaTemporaria::PastaTemporaria() {
    std::string modelo = (std::filesystem::temp_directory_path() / "korvel-XXXXXX").string();
    if (!mkdtemp(modelo.data())) throw std::runtime_error("mkdtemp falhou");
    caminho_ = modelo;
}

PastaTemporaria::~PastaTemporaria() {
    std::error_code ec;
    std::filesystem::remove_all(caminho_, ec);
}

} // namespace korvel::teste
