#include "ide/link/qt/depuracao_qt.h"

#include "ide/editor/qt/dialogos_qt.h"
#include "ide/link/vista_depuracao.h"

#include <QGroupBox>
#include <QPointer>

namespace korvel::link::qt {

namespace nomes_form1 = editor::qt::nomes_form1;

ControladorDepuracao::ControladorDepuracao(Partes p, QObject* pai)
    : QObject(pai), p_(p), timer_(p.form1->timer(nomes_form1::timer_depuracao)) {
    timer_->setInterval(intervalo_depuracao_ms);
    connect(p_.form1, &editor::qt::TForm1::botao_clicado, this, [this](const QString& nome) {
        if (nome == QLatin1String(nomes_form1::depuracao)) SpeedButton29Click();
    });
    connect(timer_, &QTimer::timeout, this, &ControladorDepuracao::Timer4Timer);
    // A reply is read inside a parser run: paint at once, boxes after.
    p_.depurador->ao_efeito = [this](const EfeitosDepuracao& e) { aplica(e); };
}

void ControladorDepuracao::mostra_depois(std::vector<Mensagem> mensagens) {
    if (mensagens.empty()) return;
    QPointer<ControladorDepuracao> eu(this);
    QMetaObject::invokeMethod(
        this,
        [eu, mensagens] {
            if (!eu) return;
            // Debugging runs from the main window, whatever window is in use by now.
            const editor::qt::JanelaDaAcao acao(eu->p_.form1);
            for (const Mensagem& m : mensagens)
                eu->p_.dialogos->mostra(m);
        },
        Qt::QueuedConnection);
}

void ControladorDepuracao::mostra_ligada(bool ligada) {
    editor::qt::TForm1& f = *p_.form1;
    if (QAbstractButton* b = f.botao(nomes_form1::depuracao)) {
        b->setText(ligada ? legenda_ligada : legenda_desligada);
        b->setChecked(ligada);
    }
    for (const char* nome : bloqueados)
        if (QAbstractButton* b = f.botao(nome)) b->setEnabled(!ligada);
    if (ligada) {
        p_.form4->mostra_na_frente();
    } else {
        timer_->stop();
        p_.form4->hide();
        for (const char* g : nomes_form1::paleta)
            if (auto* gb = f.findChild<QGroupBox*>(g)) gb->setEnabled(true);
        f.Frame21()->mostra_cursor(true);
    }
}

void ControladorDepuracao::SpeedButton29Click() {
    if (p_.depurador->ativo()) {
        p_.depurador->desliga();
        if (ao_mudar_depurando) ao_mudar_depurando(false);
        mostra_ligada(false);
        apaga_marcadores_depuracao(*p_.programa, *p_.vista);
        p_.form1->Frame21()->atualiza();
        return;
    }
    // A refused switch-on leaves every other button as it was: a write that holds the port keeps
    // "Conecta / Grava PLC" off.
    auto recusa = [this](const Mensagem& m) {
        if (QAbstractButton* b = p_.form1->botao(nomes_form1::depuracao)) {
            b->setText(legenda_desligada);
            b->setChecked(false);
        }
        mostra_depois({m});
    };
    if (simulando && simulando()) return recusa(Mensagem{texto_simulacao_ativa, "Atenção !!!"});
    if (faixas) p_.depurador->define_faixas(faixas());
    if (auto erro = p_.depurador->liga()) return recusa(*erro);
    if (ao_mudar_depurando) ao_mudar_depurando(true);
    // The monitor shows the controller's values from now on and stores none of them.
    for (int n = 1; n <= simulation::num_campos_mint; ++n)
        p_.monitor->escreve_campo(n, "?");
    mostra_ligada(true);
    timer_->start();
}

void ControladorDepuracao::Timer4Timer() {
    aplica(p_.depurador->Timer4Timer());
}

void ControladorDepuracao::aplica(const EfeitosDepuracao& e) {
    for (const auto& [k, v] : e.memorias)
        p_.monitor->escreve_valor(k, v);
    if (e.repinta) {
        Depurador_TempoReal(*p_.programa, *p_.tabelas, *p_.vista, *p_.simulacao);
        p_.form1->Frame21()->atualiza();
    }
    if (e.terminou) {
        // The markers stay as the last reply left them.
        if (ao_mudar_depurando) ao_mudar_depurando(false);
        mostra_ligada(false);
    }
    mostra_depois(e.mensagens);
}

} // namespace korvel::link::qt
