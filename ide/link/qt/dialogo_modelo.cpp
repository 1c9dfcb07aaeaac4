/*
 * Builds the controller-model dialog and feeds list picks, "Aceitar", "Sair", timer ticks and
 * activation to Sonda, applying each returned EfeitosSonda in aplica. The probe timer runs only
 * while the probe is active; a model change is reported through ao_mudar_modelo at once, while
 * message boxes are queued for the event loop and the status colour and close follow them. Closing
 * by the frame or Esc becomes Button2Click, and the real close goes through fecha, which lets
 * reject pass through and then emits fechado.
 */
#include "ide/link/qt/dialogo_modelo.h"

#include "ide/editor/qt/dialogos_qt.h"
#include "ide/editor/qt/fontes.h"
#include "ide/link/qt/nomes_form5.h"
#include "ide/modelos/modelos.h"

#include <QEvent>
#include <QGroupBox>
#include <QPointer>

namespace korvel::link::qt {

TForm5::TForm5(Sonda& sonda, Dialogs& dialogos, QWidget* pai)
    : QDialog(pai, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                       Qt::WindowCloseButtonHint),
      sonda_(sonda), dialogos_(dialogos) {
    setObjectName(nomes_form5::janela);
    setWindowTitle(QStringLiteral("Configuração do Controlador"));
    setFixedSize(420, 260);
    setFont(editor::qt::fonte_janela());

    auto* grupo = new QGroupBox(QStringLiteral("Controlador"), this);
    grupo->setObjectName(nomes_form5::grupo);
    grupo->setGeometry(24, 24, 372, 110);
    lista_ = new QComboBox(grupo);
    lista_->setObjectName(nomes_form5::lista_modelos);
    lista_->setGeometry(24, 40, 324, 24);
    lista_->setEditable(false); // a typed text could name no model
    for (const auto& m : modelos::tabela_modelos())
        lista_->addItem(QString::fromUtf8(m.legenda_lista.data(), static_cast<int>(m.legenda_lista.size())));
    // With index -1 the placeholder text shows until a model is selected.
    lista_->setPlaceholderText(QStringLiteral("KT - RV11"));
    lista_->setCurrentIndex(-1);

    aceitar_ = new QPushButton(QStringLiteral("Aceitar"), this);
    aceitar_->setObjectName(nomes_form5::aceitar);
    aceitar_->setGeometry(72, 170, 120, 33);
    sair_ = new QPushButton(QStringLiteral("Sair"), this);
    sair_->setObjectName(nomes_form5::sair);
    sair_->setGeometry(228, 170, 120, 33);

    timer_ = new QTimer(this);
    timer_->setObjectName(nomes_form5::timer_sonda);
    timer_->setInterval(intervalo_sonda_ms);

    // activated fires only for a user's pick, not for setCurrentIndex, so seleciona_modelo never
    // reaches ComboBox1Change.
    connect(lista_, &QComboBox::activated, this, [this](int indice) {
        if (indice < 0) return;
        aplica(sonda_.ComboBox1Change(indice));
    });
    connect(aceitar_, &QPushButton::clicked, this, [this] { aplica(sonda_.Button1Click()); });
    connect(sair_, &QPushButton::clicked, this, [this] { aplica(sonda_.Button2Click()); });
    connect(timer_, &QTimer::timeout, this, [this] { aplica(sonda_.TestaControladorTimer()); });
    // The parser's probe branch decides inside a parser run: act on it from the event loop.
    sonda_.ao_efeito = [this](const EfeitosSonda& e) {
        QMetaObject::invokeMethod(
            this, [this, e] { aplica(e); }, Qt::QueuedConnection);
    };
}

void TForm5::seleciona_modelo(int tipo_controlador) {
    // tipo_controlador counts from 1: 3 selects index 2; a value outside 1 to count leaves the
    // selection as it is.
    if (tipo_controlador >= 1 && tipo_controlador <= lista_->count())
        lista_->setCurrentIndex(tipo_controlador - 1);
}

void TForm5::mostra_na_frente() {
    show();
    raise();
    activateWindow();
}

void TForm5::changeEvent(QEvent* e) {
    // ActivationChange arrives on both gaining and losing focus; isActiveWindow limits the call to
    // gaining it.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) sonda_.FormActivate();
    QDialog::changeEvent(e);
}

void TForm5::reject() {
    if (fechando_) {
        QDialog::reject();
        return;
    }
    // The frame's close box and Esc are "Sair": an old pass must not let a write go on unprobed.
    aplica(sonda_.Button2Click());
}

void TForm5::fecha() {
    // The flag is set only around the base reject so the reject override closes instead of running
    // Button2Click again.
    fechando_ = true;
    QDialog::reject();
    fechando_ = false;
    // fechado is emitted after the dialog has closed.
    emit fechado();
}

void TForm5::aplica(const EfeitosSonda& e) {
    if (sonda_.ativa() && !timer_->isActive())
        timer_->start();
    else if (!sonda_.ativa())
        timer_->stop();
    if (e.modelo_mudou && ao_mudar_modelo) ao_mudar_modelo(e.novo_modelo);
    // Without boxes the caption colour and close happen at once, in the same order as the queued
    // path.
    if (e.mensagens.empty()) {
        if (e.cor_status && ao_cor_status) ao_cor_status(*e.cor_status);
        if (e.fecha_dialogo) fecha();
        return;
    }
    // Boxes after the tick or handler that raised them, then the caption and the close.
    QPointer<TForm5> eu(this);
    QMetaObject::invokeMethod(
        this,
        [eu, e] {
            if (!eu) return;
            const editor::qt::JanelaDaAcao acao(eu);
            for (const Mensagem& m : e.mensagens)
                eu->dialogos_.mostra(m);
            if (e.cor_status && eu->ao_cor_status) eu->ao_cor_status(*e.cor_status);
            if (e.fecha_dialogo) eu->fecha();
        },
        Qt::QueuedConnection);
}

} // namespace korvel::link::qt
