/*
 * Maps a separated folder name onto the real tree one part at a time, each part looked up in the
 * folder built so far, so a part's spelling depends on what the earlier parts resolved to.
 */
#include "ide/common/pastas.h"

#include <algorithm>
#include <string>
#include <system_error>

namespace korvel {

namespace fs = std::filesystem;

bool iguais_sem_caixa(std::string_view a, std::string_view b) {
    // The four-iterator std::equal is false when the lengths differ; only A to Z are folded, and
    // other bytes must match exactly.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        auto baixa = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; };
        return baixa(x) == baixa(y);
    });
}

namespace {

fs::path parte_existente(const fs::path& pasta, std::string_view nome) {
    std::error_code ec;
    const fs::path exata = pasta / std::string(nome);
    // When several entries match without case, the first the iteration yields is taken; a folder
    // that cannot be read ends the search.
    if (fs::exists(exata, ec)) return exata;
    for (fs::directory_iterator it(pasta, ec), fim; !ec && it != fim; it.increment(ec))
        if (iguais_sem_caixa(it->path().filename().string(), nome)) return it->path();
    return exata;
}

} // namespace

fs::path resolve_pasta(const fs::path& base, std::string_view nome) {
    fs::path p = base;
    std::size_t i = 0;
    // Running up to i == size handles the part after the last separator; a leading "\" yields an
    // empty part, which is skipped.
    while (i <= nome.size()) {
        std::size_t j = nome.find_first_of("\\/", i);
        if (j == std::string_view::npos) j = nome.size();
        const std::string_view parte = nome.substr(i, j - i);
        if (!parte.empty() && parte != "." && parte != "..") p = parte_existente(p, parte);
        i = j + 1;
    }
    return p;
}

} // namespace korvel
