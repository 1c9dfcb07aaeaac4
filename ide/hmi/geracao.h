#pragma once
// State of one "Montar Código" run, shared by the file frame and the row templates.

#include "ide/common/mensagem.h"
#include "ide/hmi/gerador_ihm.h"
#include "ide/hmi/linha_menu.h"

#include <optional>
#include <string>
#include <vector>

namespace korvel::hmi::detalhe {

struct Geracao {
    int modelo = 0;
    TabelasFirmware tabelas{};
    std::vector<std::string> linhas;
    int ultima = 0;   // highest row that got a screen number
    int cursores = 0; // rows with a cursor-edit template
    int k1 = 0;       // multiplier codes: kept from template to template within a run
    int k2 = 0;
    std::optional<Mensagem> erro;

    void add(std::string linha) { linhas.push_back(std::move(linha)); }
};

// Appends row i's templates (1-based); on a refusal sets `erro` and appends nothing for the row.
void gera_linha(Geracao& g, const LinhaMenu& linha, int i);

// Why a row that got no template gets none: the placeholders left where a template needs a choice,
// or the two types no template joins.
std::string motivo_sem_tela(const LinhaMenu& linha);

} // namespace korvel::hmi::detalhe
