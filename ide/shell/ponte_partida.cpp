/*
 * Fills the DDE bridge's two start-up steps. cria_itens_dde creates the bridge over the shared
 * tables and monitor and publishes it as saida_dde. ao_finalizar clears saida_dde and ends the
 * bridge.
 */
#include "ide/shell/ponte_partida.h"

#include <QTimer>

namespace korvel::shell {

PontePartida::PontePartida(Dialogs& dialogos, ponte::OpcoesServidor opcoes)
    : dialogos_(dialogos), opcoes_(std::move(opcoes)) {}

void PontePartida::liga(PassosPartida& passos) {
    passos.cria_itens_dde = [this](EstadoPrograma& e) {
        ponte_ = std::make_unique<simulation::qt::PonteDde>(e.tabelas, e.monitor, opcoes_);
        e.saida_dde = ponte_.get();
        // A warning from inicia is posted as a zero-delay single shot on the bridge, so the box
        // opens from the event loop after FormShow returns.
        if (auto aviso = ponte_->inicia())
            QTimer::singleShot(0, ponte_.get(), [this, m = *aviso] { dialogos_.mostra(m); });
    };
    passos.ao_finalizar = [this](EstadoPrograma& e) {
        e.saida_dde = nullptr;
        if (ponte_) ponte_->encerra();
    };
}

} // namespace korvel::shell
