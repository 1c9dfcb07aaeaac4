// gera_pastas <firmware source folder> <runtime folder>
// Writes the 71 model firmware folders into the runtime folder, never overwriting a user's files.

#include <cstdio>
#include <filesystem>

#include "firmware/pastas.h"

int main(int argc, char** argv) {
    // A wrong argument count exits with 2, apart from the 1 that means failed generation.
    if (argc != 3) {
        std::fprintf(stderr, "usage: gera_pastas <firmware source folder> <runtime folder>\n");
        return 2;
    }
    // Only the "modelo" subfolder of the given source folder is read.
    const std::filesystem::path fonte = std::filesystem::path(argv[1]) / "modelo";
    const auto rel = korvel::firmware::gera_pastas(fonte, argv[2]);
    // Kept files, warnings and errors go to stderr, and the one-line summary goes to stdout.
    for (const auto& p : rel.mantidos)
        std::fprintf(stderr, "gera_pastas: kept %s (changed since it was generated)\n", p.c_str());
    for (const auto& a : rel.avisos)
        std::fprintf(stderr, "gera_pastas: %s\n", a.c_str());
    for (const auto& e : rel.erros)
        std::fprintf(stderr, "gera_pastas: %s\n", e.c_str());
    std::printf("gera_pastas: %d files written, %d up to date, %zu kept as the user left them", rel.escritos,
                rel.iguais, rel.mantidos.size());
    // The removed temporaries are mentioned only when there were any.
    if (rel.temporarios_removidos > 0)
        std::printf(", %d stale temporaries removed", rel.temporarios_removidos);
    std::printf("\n");
    // The exit status is 0 only when the report says generation succeeded.
    return rel.ok() ? 0 : 1;
}
