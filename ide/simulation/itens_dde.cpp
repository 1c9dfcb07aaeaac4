#include "ide/simulation/itens_dde.h"

#include "ide/common/texto.h"

namespace korvel::simulation {

const std::vector<std::string>& nomes_itens_valor() {
    static const std::vector<std::string> nomes = [] {
        std::vector<std::string> r;
        r.reserve(num_itens_valor);
        for (const char letra : {'R', 'I', 'Q', 'M'})
            for (int n = 1; n <= num_itens_familia; ++n)
                r.push_back(letra + decimal(n));
        return r;
    }();
    return nomes;
}

std::optional<ItemValor> identifica_item(std::string_view nome) {
    if (nome.size() < 2 || nome.size() > 4) return std::nullopt;
    FamiliaItem familia{};
    switch (nome.front()) {
    case 'R':
    case 'r':
        familia = FamiliaItem::R;
        break;
    case 'I':
    case 'i':
        familia = FamiliaItem::I;
        break;
    case 'Q':
    case 'q':
        familia = FamiliaItem::Q;
        break;
    case 'M':
    case 'm':
        familia = FamiliaItem::M;
        break;
    default:
        return std::nullopt;
    }
    const std::string_view digitos = nome.substr(1);
    if (digitos.front() == '0') return std::nullopt; // the items carry no leading zeros
    int n = 0;
    for (const char c : digitos) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    if (n < 1 || n > num_itens_familia) return std::nullopt;
    return ItemValor{familia, n};
}

std::string_view valor_poke(std::string_view texto) {
    return texto.substr(0, texto.find_first_of("\r\n"));
}

namespace {

EfeitoPoke poke_bit(Tabela1<bool, num_variaveis>& bits, int n, std::string_view valor) {
    if (valor != "0" && valor != "1") return EfeitoPoke::ignorado;
    const bool v = valor == "1";
    if (bits[n] == v) return EfeitoPoke::nenhum;
    bits[n] = v;
    return EfeitoPoke::bit_mudou;
}

} // namespace

ResultadoPoke aplica_poke(std::string_view item, std::string_view texto, TabelasSimulacao& tabelas,
                          MonitorMemorias& monitor) {
    ResultadoPoke r;
    r.item = identifica_item(item);
    if (!r.item) {
        r.efeito = EfeitoPoke::item_invalido;
        return r;
    }
    const std::string_view valor = valor_poke(texto);
    const int n = r.item->n;
    switch (r.item->familia) {
    case FamiliaItem::I:
        r.efeito = poke_bit(tabelas.bits_i, n, valor);
        break;
    case FamiliaItem::Q:
        // The scan overwrites it on its next tick when a coil drives Q n.
        r.efeito = poke_bit(tabelas.bits_q, n, valor);
        break;
    case FamiliaItem::R:
        // Relays belong to the program: a poke changes only the item's own text.
        r.efeito = EfeitoPoke::nenhum;
        break;
    case FamiliaItem::M:
        // Only a text the field can store goes to it: any other would empty the field and raise the
        // monitor's box in the middle of a DDE transaction.
        if (!inteiro_do_campo(valor)) {
            r.efeito = EfeitoPoke::nao_inteiro;
            break;
        }
        r.mensagens = monitor.escreve_campo(n, valor);
        r.efeito = EfeitoPoke::memoria;
        break;
    }
    return r;
}

} // namespace korvel::simulation
