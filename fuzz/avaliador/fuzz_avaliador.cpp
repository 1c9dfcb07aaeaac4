// Any text given to the evaluator either compiles or fails with the evaluator's own error, and a
// compiled text evaluates and prints without touching memory it does not own.

#include "ide/simulation/avaliador.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace korvel::simulation;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view texto(reinterpret_cast<const char*>(data), size);
    Avaliador av;
    // Some variables set, so bit tests and divisions see varied values.
    av.variavel(Familia::I, 1) = 1;
    av.variavel(Familia::M, 2) = -7;
    av.variavel(Familia::L, 3) = 4294967295.0;
    av.variavel(Familia::AT, 4) = 1e300;

    std::string erro;
    const auto indice = av.tenta_compilar(texto, &erro);
    if (!indice) {
        if (erro.rfind(prefixo_erro_expressao, 0) != 0) std::abort();
        return 0;
    }
    if (av.compila(texto) != *indice) std::abort(); // cached
    BufferResultado buf;
    const ResultadoAvaliacao r = av.avalia(*indice);
    const std::string_view t = r.texto(buf);
    if (t.empty() || t.size() > buf.size()) std::abort();
    if (r.energizado() != (t == "1" || t == "True")) std::abort();
    const ResultadoAvaliacao sem_cache = av.avalia_sem_cache(texto);
    BufferResultado buf2;
    if (sem_cache.texto(buf2) != t) std::abort();
    return 0;
}
