// The receive path under a flood: 50 MB without a CR, in the pieces a read brings, while debugging
// is on (the mode whose CR branch takes the buffer), then one reply. A pty or a USB device sends as
// fast as it can, so what counts is the rate the parser keeps (bytes_per_second) and that its buffer
// stays within its limit (maior_buffer, in bytes) however long the flood lasts.

#include "ide/link/enlace.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

using namespace korvel::link;

namespace {

class RelogioParado : public Relogio {
public:
    std::int64_t agora_ms() const override { return t; }
    std::int64_t t = 0;
};

class PortaMuda : public SerialTransport {
public:
    void define_nome(const std::string&) override {}
    std::string nome() const override { return "ttyS0"; }
    void abre() override {}
    void fecha() override {}
    bool aberta() const override { return true; }
    void purga() override {}
    void escreve(std::string_view) override {}
    std::string le() override { return {}; }
};

void BM_RajadaSemCR(benchmark::State& st) {
    constexpr std::size_t total = 50u << 20;
    const std::string pedaco(static_cast<std::size_t>(st.range(0)), 'x');
    std::size_t maior = 0;
    int respostas = 0;
    for (auto _ : st) {
        RelogioParado relogio;
        PortaMuda porta;
        Enlace enlace(porta, relogio);
        enlace.ramos.depuracao = [&](const std::string&) { ++respostas; };
        enlace.modos.depuracao_ativa = true;
        for (std::size_t n = 0; n < total; n += pedaco.size()) {
            enlace.acrescenta(pedaco);
            maior = std::max(maior, enlace.buffer_serial().size());
            if (n % (1u << 20) == 0) { // the settle period passes now and then
                relogio.t += periodo_assentamento_ms;
                enlace.passo();
            }
        }
        enlace.acrescenta("M12=5\r");
    }
    if (respostas != static_cast<int>(st.iterations()))
        st.SkipWithError("the reply after the flood was lost");
    st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * total));
    st.counters["maior_buffer"] = static_cast<double>(maior);
}

// 4 KB: a pty's read; 64 KB: a read after the event loop was held up.
BENCHMARK(BM_RajadaSemCR)->Arg(4096)->Arg(65536)->Unit(benchmark::kMillisecond);

} // namespace
