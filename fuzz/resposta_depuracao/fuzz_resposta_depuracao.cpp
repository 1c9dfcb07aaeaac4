// The debug-reply reader against whatever the controller sends. The first byte picks the query's
// family, the second its index byte, the next seven the model's input ranges and output count; the
// rest is the reply. The query reads back from its own bytes; a reply changes only the cells its
// query names, with digits for bits and the reply's own number for values, and a reply that is not
// accepted changes nothing.

#include "ide/link/respostas_depuracao.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace korvel::link;

namespace {

struct Familia {
    const char* letras;
    FamiliaConsulta familia;
};
constexpr Familia familias[] = {
    {"VI", FamiliaConsulta::entradas}, {"VQ", FamiliaConsulta::saidas},  {"VR", FamiliaConsulta::rele},
    {"CT", FamiliaConsulta::bit_t},    {"CC", FamiliaConsulta::bit_c},   {"TA", FamiliaConsulta::valor_ta},
    {"CA", FamiliaConsulta::valor_ca}, {"RM", FamiliaConsulta::memoria},
};

// Every cell starts at a value no reply can write, so a write shows.
TabelasDepuracao marcadas() {
    TabelasDepuracao t;
    t.estado_I.preenche(77);
    t.estado_Q.preenche(77);
    t.estado_R.preenche(77);
    t.estado_T.preenche(77);
    t.estado_C.preenche(77);
    t.valor_TA.preenche(-777777);
    t.valor_CA.preenche(-777777);
    t.valor_M.preenche(-777777);
    return t;
}

// Cells of `depois` that differ from `antes` must all be allowed by `pode`.
template <typename T, int N, typename F>
void so_muda(const korvel::Tabela1<T, N>& antes, const korvel::Tabela1<T, N>& depois, F pode) {
    for (int i = 1; i <= N; ++i)
        if (antes[i] != depois[i] && !pode(i, depois[i])) std::abort();
}

bool digito(std::int32_t v) {
    return v >= 0 && v <= 9;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 9) return 0;
    const Familia& f = familias[data[0] % 8];
    std::string pedido = f.letras;
    const bool com_indice = f.familia != FamiliaConsulta::entradas && f.familia != FamiliaConsulta::saidas;
    if (com_indice) pedido += static_cast<char>(data[1]);
    pedido += '\r';
    const auto consulta = consulta_de(pedido);
    if (!consulta || consulta->familia != f.familia || consulta->indice != (com_indice ? data[1] : 0))
        std::abort();

    FaixasDepuracao faixas;
    for (std::size_t k = 0; k < 3; ++k) {
        // As in the model table: a range from 1 up, or {0, 0} for none; past 60 as a wrong row might.
        const int a = data[2 + 2 * k] % 72;
        faixas.entradas[k] = {a, a == 0 ? 0 : data[3 + 2 * k] % 72};
    }
    faixas.saidas = data[8] % 72;
    const std::string_view resposta(reinterpret_cast<const char*>(data + 9), size - 9);

    const TabelasDepuracao antes = marcadas();
    TabelasDepuracao t = antes;
    const Leitura l = le_resposta(*consulta, resposta, faixas, t);
    const int k = consulta->indice;

    if (l.aceite != Aceite::aceita) {
        if (!(t == antes) || l.memoria) std::abort();
        return 0;
    }
    const std::string_view corpo = resposta.substr(0, resposta.find('\r'));
    // Bits: the reply's digit at the cell's position, for every reported cell the tables hold.
    const auto na_faixa = [&](int i) {
        for (const auto& [a, b] : faixas.entradas)
            if (i >= a && i <= b) return true;
        return false;
    };
    const auto digito_em = [&](int i) {
        return static_cast<std::uint8_t>(corpo[static_cast<std::size_t>(i)] - '0');
    };
    for (int i = 1; i <= 60; ++i) {
        if (f.familia == FamiliaConsulta::entradas && na_faixa(i) && t.estado_I[i] != digito_em(i))
            std::abort();
        if (f.familia == FamiliaConsulta::saidas && i <= faixas.saidas && t.estado_Q[i] != digito_em(i))
            std::abort();
    }
    const auto so_k_bit = [k](int i, std::uint8_t v) { return i == k && v <= 1; };
    so_muda(antes.estado_I, t.estado_I, [&](int i, std::uint8_t v) {
        return f.familia == FamiliaConsulta::entradas && na_faixa(i) && digito(v);
    });
    so_muda(antes.estado_Q, t.estado_Q, [&](int i, std::uint8_t v) {
        return f.familia == FamiliaConsulta::saidas && i <= faixas.saidas && digito(v);
    });
    so_muda(antes.estado_R, t.estado_R,
            [&](int i, std::uint8_t v) { return f.familia == FamiliaConsulta::rele && so_k_bit(i, v); });
    so_muda(antes.estado_T, t.estado_T,
            [&](int i, std::uint8_t v) { return f.familia == FamiliaConsulta::bit_t && so_k_bit(i, v); });
    so_muda(antes.estado_C, t.estado_C,
            [&](int i, std::uint8_t v) { return f.familia == FamiliaConsulta::bit_c && so_k_bit(i, v); });

    // A value is the number that follows the reply's name, read whole.
    std::int32_t lido = 0;
    if (f.familia == FamiliaConsulta::valor_ta || f.familia == FamiliaConsulta::valor_ca ||
        f.familia == FamiliaConsulta::memoria) {
        std::string_view numero = corpo;
        const std::string nome = std::string(f.familia == FamiliaConsulta::valor_ta   ? "TA"
                                             : f.familia == FamiliaConsulta::valor_ca ? "CA"
                                                                                      : "M") +
                                 std::to_string(k);
        if (numero.substr(0, nome.size()) != nome) std::abort();
        numero.remove_prefix(nome.size());
        const auto [p, ec] = std::from_chars(numero.data(), numero.data() + numero.size(), lido);
        if (ec != std::errc{} || p != numero.data() + numero.size()) std::abort();
    }
    const auto valor_k = [&](FamiliaConsulta fam) {
        return [&, fam](int i, std::int32_t v) { return f.familia == fam && i == k && v == lido; };
    };
    so_muda(antes.valor_TA, t.valor_TA, valor_k(FamiliaConsulta::valor_ta));
    so_muda(antes.valor_CA, t.valor_CA, valor_k(FamiliaConsulta::valor_ca));
    so_muda(antes.valor_M, t.valor_M, valor_k(FamiliaConsulta::memoria));

    // The memory monitor hears of an M reply, and of nothing else.
    if (f.familia == FamiliaConsulta::memoria) {
        if (!l.memoria || l.memoria->first != k || l.memoria->second != lido || t.valor_M[k] != lido)
            std::abort();
    } else if (l.memoria) {
        std::abort();
    }
    return 0;
}
