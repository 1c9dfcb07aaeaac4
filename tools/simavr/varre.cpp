// Runs a built image for a number of scans and prints chosen operands after each one:
//   korvel_simavr_varre <folder> <mcu> <scans> [I3=1 ...] [-- Q1 AT1 M2 L1 ...]
// Inputs are set before the first scan; the operands after "--" are printed one line per scan.

#include "tools/simavr/controlador_avr.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Operando {
    std::string tabela;
    int numero = 0;
};

// Splits a token such as "AT12=5" at its first digit, giving table "AT" and number 12; it fails
// when the token starts with a digit or has none, and when anything but '=' or the end follows the
// digits, so "Q1x" fails.
bool le(const std::string& t, Operando& o) {
    const auto i = t.find_first_of("0123456789");
    if (i == 0 || i == std::string::npos) return false;
    o.tabela = t.substr(0, i);
    char* fim = nullptr;
    o.numero = static_cast<int>(std::strtol(t.c_str() + i, &fim, 10));
    return *fim == '\0' || *fim == '=';
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <folder> <mcu> <scans> [I3=1 ...] [-- Q1 AT1 ...]\n", argv[0]);
        return 2;
    }
    std::string erro;
    auto plc = korvel::ferramentas::ControladorAvr::abre(argv[1], argv[2], erro);
    if (!plc) {
        std::fprintf(stderr, "%s\n", erro.c_str());
        return 1;
    }
    // The count is not checked, so a non-numeric or negative value runs no scans.
    const long varreduras = std::strtol(argv[3], nullptr, 10);
    std::vector<Operando> mostra;
    bool depois = false;
    try {
        for (int i = 4; i < argc; ++i) {
            const std::string a = argv[i];
            Operando o;
            // Tokens before "--" are inputs to write before scanning, and tokens after it are
            // operands to print; a second "--" changes nothing.
            if (a == "--") {
                depois = true;
            } else if (!le(a, o)) {
                std::fprintf(stderr, "bad operand %s\n", a.c_str());
                return 2;
            } else if (depois) {
                mostra.push_back(o);
            } else {
                // With no '=' the input is set to 1; otherwise atoi's value is cut to a byte, so
                // "I3=300" writes 44.
                const auto igual = a.find('=');
                plc->escreve_byte(o.tabela, o.numero,
                                  static_cast<std::uint8_t>(
                                      igual == std::string::npos ? 1 : std::atoi(a.c_str() + igual + 1)));
            }
        }
        // Scans are numbered from 1, and the first failing scan ends the run with exit code 1.
        for (long s = 1; s <= varreduras; ++s) {
            if (!plc->varredura(erro)) {
                std::fprintf(stderr, "scan %ld: %s\n", s, erro.c_str());
                return 1;
            }
            std::printf("%ld", s);
            for (const Operando& o : mostra) {
                long v = 0;
                // L is read as a word; AT, CA, M, PT and CP are read as integers, and any other
                // table as a byte.
                if (o.tabela == "L")
                    v = static_cast<long>(plc->palavra(o.tabela, o.numero));
                else if (o.tabela == "AT" || o.tabela == "CA" || o.tabela == "M" || o.tabela == "PT" ||
                         o.tabela == "CP")
                    v = plc->inteiro(o.tabela, o.numero);
                else
                    v = plc->byte(o.tabela, o.numero);
                std::printf(" %s%d=%ld", o.tabela.c_str(), o.numero, v);
            }
            std::printf("\n");
        }
    } catch (const std::exception& e) {
        // Exceptions from parsing or controller calls end the run with exit code 1.
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
