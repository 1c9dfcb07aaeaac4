// A simulator's pokes against the simulation tables: any item name and any text. Pokes are
// separated by zero bytes: "item\0text\0item\0text...". A poke changes at most the one cell its
// item names, and only to the value its text carries.

#include "ide/simulation/itens_dde.h"
#include "ide/simulation/monitor_memorias.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

using namespace korvel::simulation;

namespace {

// Snapshots every I, Q and R bit, three cells per variable index in that order, then every memory
// cell, so comparing two snapshots catches a change in any table cell.
std::vector<std::int64_t> instantaneo(const TabelasSimulacao& t) {
    std::vector<std::int64_t> r;
    for (int n = 1; n <= num_variaveis; ++n) {
        r.push_back(t.bits_i[n]);
        r.push_back(t.bits_q[n]);
        r.push_back(t.bits_r[n]);
    }
    for (int n = 1; n <= num_memorias; ++n)
        r.push_back(t.mem_m[n]);
    return r;
}

// Where the cell of `item` lies in instantaneo(); -1 for none.
long posicao(const ItemValor& item) {
    switch (item.familia) {
    case FamiliaItem::I:
        return 3L * (item.n - 1);
    case FamiliaItem::Q:
        return 3L * (item.n - 1) + 1;
    case FamiliaItem::M:
        return 3L * num_variaveis + item.n - 1;
    case FamiliaItem::R:
        // With -1 no single cell is checked, so a poke of an R item must leave the whole snapshot
        // unchanged.
        return -1;
    }
    return -1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view resto(reinterpret_cast<const char*>(data), size);
    TabelasSimulacao tabelas;
    MonitorMemorias monitor(tabelas);
    while (!resto.empty()) {
        const std::size_t z = resto.find('\0');
        const std::string_view item = resto.substr(0, z);
        // With no zero byte left, the rest becomes empty, so a trailing item with no text is poked
        // with an empty text.
        resto = z == std::string_view::npos ? std::string_view{} : resto.substr(z + 1);
        const std::size_t z2 = resto.find('\0');
        const std::string_view texto = resto.substr(0, z2);
        resto = z2 == std::string_view::npos ? std::string_view{} : resto.substr(z2 + 1);

        const auto antes = instantaneo(tabelas);
        const ResultadoPoke r = aplica_poke(item, texto, tabelas, monitor);
        auto depois = instantaneo(tabelas);
        // The item the poke reports must match what identifica_item parses on its own.
        if (r.item != identifica_item(item)) std::abort();
        if (!r.item) {
            // An unrecognised item must report item_invalido and move no cell.
            if (r.efeito != EfeitoPoke::item_invalido || depois != antes) std::abort();
            continue;
        }
        const std::string_view valor = valor_poke(texto);
        const long p = posicao(*r.item);
        if (p >= 0) {
            const std::int64_t v = depois[static_cast<std::size_t>(p)];
            if (r.item->familia == FamiliaItem::M) {
                const auto esperado = inteiro_do_campo(valor);
                // For M, text that reads as an integer must land in the cell and show in the
                // monitor's field; otherwise the cell keeps its old value.
                if (esperado ? v != *esperado : v != antes[static_cast<std::size_t>(p)]) std::abort();
                if (esperado && monitor.campo(r.item->n) != valor) std::abort();
            } else if (valor == "0" || valor == "1") {
                if (v != (valor == "1")) std::abort();
            } else if (v != antes[static_cast<std::size_t>(p)] || r.efeito != EfeitoPoke::ignorado) {
                std::abort();
            }
            // Restoring the checked cell lets the comparison below catch a change in any other
            // cell.
            depois[static_cast<std::size_t>(p)] = antes[static_cast<std::size_t>(p)];
        }
        // Nothing else moved.
        if (depois != antes) std::abort();
    }
    return 0;
}
