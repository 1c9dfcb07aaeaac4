#pragma once
// What the running simulation or the online debugger shows on the grid: one state marker per cell
// and the timer and counter values of the rows that hold a TON or CNT.

#include "ide/common/tabela.h"
#include "ide/editor/programa.h"

#include <string>

namespace korvel::editor {

struct LiveView {
    Tabela2<bool, num_colunas, num_linhas> marcador{}; // red marker shown
    Tabela1<std::string, num_linhas> texto_at;         // "AT 0" at creation
    Tabela1<std::string, num_linhas> texto_ca;         // "CA 0" at creation

    LiveView() { limpa(); }
    void limpa() {
        marcador.preenche(false);
        texto_at.preenche("AT 0");
        texto_ca.preenche("CA 0");
    }
};

} // namespace korvel::editor
