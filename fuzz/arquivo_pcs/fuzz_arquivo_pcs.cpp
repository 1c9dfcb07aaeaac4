// The sheet file reader: any bytes are either refused or give choices within every combo's list,
// which save and read back the same; the lines made from them send each block once per cycle, in
// order, before the cycle ends; and a sheet with choices that makes no code never says nothing.

#include "ide/planilha/arquivo_pcs.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace korvel::planilha;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const LeituraPcs r =
        le_texto_pcs(std::string_view(reinterpret_cast<const char*>(data), size), "planilha.pcs");
    if (r.estado.has_value() == r.erro.has_value()) std::abort();
    if (!r.estado) return 0;
    for (int k = 0; k < num_combos; ++k) {
        const int v = (*r.estado)[static_cast<std::size_t>(k)];
        if (v < 0 || v >= static_cast<int>(itens_combo(k).size())) std::abort();
    }
    if (le_texto_pcs(texto_arquivo_pcs(*r.estado), "planilha.pcs").estado != r.estado) std::abort();
    const CodigoPlanilha c = gera_codigo_comunicacao(*r.estado);
    const auto& p = c.planilha;
    if (p.planilha_ativa != !p.linhas.empty() || p.planilha_ativa != !c.agenda.empty()) std::abort();
    if (p.planilha_ativa != (p.ciclo_comunicacao > 0)) std::abort();
    bool escolhas = (*r.estado)[temporizador] != 0;
    for (int k = tipo_1; k < num_combos; ++k)
        escolhas = escolhas || (*r.estado)[static_cast<std::size_t>(k)] != 0;
    if (escolhas && !p.planilha_ativa && !c.aviso) std::abort();
    int anterior = 0;
    for (const EnvioBloco& e : c.agenda) {
        if (e.acumulado <= anterior || e.acumulado >= p.ciclo_comunicacao) std::abort();
        if (e.primeira < 1 || e.primeira > 20 || e.quantidade < 1 || e.quantidade > 4) std::abort();
        anterior = e.acumulado;
    }
    return 0;
}
