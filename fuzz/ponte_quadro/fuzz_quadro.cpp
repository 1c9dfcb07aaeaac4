// The frame decoder against any bytes a peer may send. The first byte chooses where the input is
// cut into pieces; the result must not depend on the cuts, every message must encode back to the
// bytes it came from, and a failed decoder must stay failed.

#include "ponte/quadro.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

using namespace korvel::ponte;

namespace {

struct Saida {
    std::vector<Mensagem> mensagens;
    ErroQuadro erro;
    std::size_t consumido = 0;
};

Saida decodifica(std::string_view bytes, std::size_t passo, std::size_t maximo) {
    Decodificador d(maximo);
    Saida s;
    for (std::size_t i = 0; i < bytes.size(); i += passo) {
        d.alimenta(bytes.substr(i, passo));
        while (auto m = d.proxima())
            s.mensagens.push_back(std::move(*m));
    }
    s.erro = d.erro();
    s.consumido = bytes.size() - d.pendentes();
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t passo = 1 + data[0] % 13;
    // A small cap too, so the size check is reached without megabyte inputs.
    const std::size_t maximo = (data[0] & 0x80) ? 64 : tamanho_maximo_quadro;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    const Saida inteiro = decodifica(bytes, bytes.size() + 1, maximo);
    const Saida picado = decodifica(bytes, passo, maximo);
    if (inteiro.mensagens != picado.mensagens || inteiro.erro != picado.erro) std::abort();

    std::string de_volta;
    for (const auto& m : inteiro.mensagens)
        if (!codifica_em(de_volta, m, maximo)) std::abort();
    if (inteiro.erro == ErroQuadro::nenhum && bytes.substr(0, de_volta.size()) != de_volta) std::abort();
    if (inteiro.erro == ErroQuadro::nenhum && de_volta.size() != inteiro.consumido) std::abort();
    return 0;
}
