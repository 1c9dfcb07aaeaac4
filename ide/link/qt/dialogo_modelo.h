#pragma once
// The model dialog `TForm5` ("Configuração do Controlador"): the model list, "Aceitar" (probe) and
// "Sair", over the probe's rules in the core. Shown modelessly by "Configurar Hardware"; a write
// sequence shows it and waits for `fechado`. Closing it by its frame or Esc is "Sair".

#include "ide/common/dialogos.h"
#include "ide/link/sonda.h"

#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace korvel::link::qt {

class TForm5 : public QDialog {
    Q_OBJECT
public:
    TForm5(Sonda& sonda, Dialogs& dialogos, QWidget* pai = nullptr);

    QComboBox* ComboBox1() const { return lista_; }
    QPushButton* Button1() const { return aceitar_; }
    QPushButton* Button2() const { return sair_; }
    QTimer* TestaControlador() const { return timer_; }

    // A program file was loaded: its model's item is selected without the change handler.
    void seleciona_modelo(int tipo_controlador);
    void mostra_na_frente();

    // The user picked a model (after `tipo_controlador` changed): the shell disables "IHM", hides the
    // menu designer and runs `ajusta_tipo_controlador`.
    std::function<void(int tipo_controlador)> ao_mudar_modelo;
    // The status caption (Label11) turns black or red.
    std::function<void(CorStatus)> ao_cor_status;

    void reject() override;

signals:
    // The dialog closed by any road; `controlador_ok` holds the outcome.
    void fechado();

protected:
    void changeEvent(QEvent* e) override;

private:
    void aplica(const EfeitosSonda& e);
    void fecha();

    Sonda& sonda_;
    Dialogs& dialogos_;
    QComboBox* lista_;
    QPushButton* aceitar_;
    QPushButton* sair_;
    QTimer* timer_;
    bool fechando_ = false;
};

} // namespace korvel::link::qt
