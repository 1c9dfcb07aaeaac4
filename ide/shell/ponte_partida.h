#pragma once
// The bridge to the simulators as Korvel1 runs it: offered when the main window first shows, beside
// the DDE items; a service that another Korvel1 holds is told in a box once that first showing is
// over, and this one edits and compiles on without simulators. At the end every simulator reads "fim".

#include "ide/common/dialogos.h"
#include "ide/shell/partida.h"
#include "ide/simulation/qt/ponte_dde.h"

#include <memory>

namespace korvel::shell {

class PontePartida {
public:
    explicit PontePartida(Dialogs& dialogos, ponte::OpcoesServidor opcoes = {});
    PontePartida(const PontePartida&) = delete;
    PontePartida& operator=(const PontePartida&) = delete;

    // Fills the start-up steps that create the items and end the service.
    void liga(PassosPartida& passos);
    // Null until the main window has first shown.
    simulation::qt::PonteDde* ponte() const { return ponte_.get(); }

private:
    Dialogs& dialogos_;
    ponte::OpcoesServidor opcoes_;
    std::unique_ptr<simulation::qt::PonteDde> ponte_;
};

} // namespace korvel::shell
