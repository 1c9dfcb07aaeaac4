#include "ide/simulation/qt/controlador.h"

#include "ide/editor/qt/dialogos_qt.h"
#include "ide/editor/qt/nomes_form1.h"

#include <QGroupBox>

namespace korvel::simulation::qt {

namespace nomes_form1 = editor::qt::nomes_form1;

ControladorSimulacao::ControladorSimulacao(editor::qt::TForm1& form1, TForm4& form4, Varredura& varredura,
                                           Dialogs& dialogos, QObject* pai)
    : QObject(pai), form1_(form1), form4_(form4), varredura_(varredura), dialogos_(dialogos),
      timer_(form1.timer(nomes_form1::timer_simulacao)) {
    connect(&form1_, &editor::qt::TForm1::botao_clicado, this, [this](const QString& nome) {
        if (nome == QLatin1String(nomes_form1::simul)) SpeedButton11Click();
    });
    connect(timer_, &QTimer::timeout, this, &ControladorSimulacao::Timer1Timer);
}

void ControladorSimulacao::mostra_ligada(bool ligada) {
    if (ligada) {
        if (QAbstractButton* b = form1_.botao(nomes_form1::simul)) {
            b->setText(legenda_ligada);
            b->setChecked(true);
        }
        for (const char* g : nomes_form1::paleta)
            if (auto* gb = form1_.findChild<QGroupBox*>(QLatin1String(g))) gb->setEnabled(false);
        form4_.mostra_na_frente();
        form1_.Frame21()->mostra_cursor(false);
    } else {
        form4_.hide();
        for (const char* g : nomes_form1::paleta)
            if (auto* gb = form1_.findChild<QGroupBox*>(QLatin1String(g))) gb->setEnabled(true);
        if (QAbstractButton* b = form1_.botao(nomes_form1::simul)) {
            b->setText(legenda_desligada);
            b->setChecked(false);
        }
        form1_.Frame21()->mostra_cursor(true);
    }
    if (ao_mudar_simulando) ao_mudar_simulando(ligada);
}

// "Simul" is the main window's, also when the scan's timer or the memory monitor shown with it is
// what runs or is in use.
void ControladorSimulacao::mostra_mensagens(const std::vector<Mensagem>& mensagens) {
    const editor::qt::JanelaDaAcao acao(&form1_);
    for (const auto& m : mensagens)
        dialogos_.mostra(m);
}

void ControladorSimulacao::SpeedButton11Click() {
    const Comutacao c = varredura_.SpeedButton11Click();
    mostra_ligada(c.ligou);
    // Switching off leaves Timer1 running for the one more scan that follows.
    if (c.inicia_timer && !timer_->isActive()) timer_->start();
    form1_.Frame21()->atualiza();
    mostra_mensagens(c.mensagens);
}

void ControladorSimulacao::Timer1Timer() {
    const ResultadoVarredura r = varredura_.tick();
    if (r.desliga_timer) timer_->stop();
    if (r.parada_divisao) {
        mostra_ligada(false);
        if (ao_erro_operando) ao_erro_operando();
    }
    form1_.Frame21()->atualiza();
    // After the tick: a modal box lets pokes and clicks run, never inside a scan.
    mostra_mensagens(r.mensagens);
}

} // namespace korvel::simulation::qt
