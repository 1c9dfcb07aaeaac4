#pragma once
// An Intel HEX file as the firmware build writes it, for tests that hand the link an image.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace korvel::teste {

// `dados` at address 0, 16 bytes a record, then the end record.
inline void escreve_hex(const std::filesystem::path& arquivo, const std::vector<std::uint8_t>& dados) {
    std::ofstream out(arquivo);
    for (std::size_t i = 0; i < dados.size(); i += 16) {
        const std::size_t n = std::min<std::size_t>(16, dados.size() - i);
        unsigned soma = static_cast<unsigned>(n) + ((i >> 8) & 0xFF) + (i & 0xFF);
        char b[16];
        std::snprintf(b, sizeof b, ":%02X%04X00", static_cast<unsigned>(n), static_cast<unsigned>(i));
        out << b;
        for (std::size_t k = 0; k < n; ++k) {
            std::snprintf(b, sizeof b, "%02X", dados[i + k]);
            out << b;
            soma += dados[i + k];
        }
        std::snprintf(b, sizeof b, "%02X\n", (0x100 - (soma & 0xFF)) & 0xFF);
        out << b;
    }
    out << ":00000001FF\n";
}

} // namespace korvel::teste
