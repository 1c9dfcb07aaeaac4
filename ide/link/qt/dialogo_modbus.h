#pragma once
// The MODBUS settings window `TForm11` ("Ajuste Protocolo MODBUS") over the cell rules of the core; its
// three one-shot timers are deadlines the core checks on a 50 ms tick while one is pending.

#include "ide/common/dialogos.h"
#include "ide/link/modbus.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

namespace korvel::link::qt {

class TForm11 : public QWidget {
    Q_OBJECT
public:
    TForm11(AjusteModbus& modbus, Dialogs& dialogos, QWidget* pai = nullptr);

    void mostra_na_frente();
    QTimer* relogio() const { return tique_; }

private:
    void aplica(const EfeitosModbus& e);
    void mostra_rotulos();

    AjusteModbus& modbus_;
    Dialogs& dialogos_;
    QLabel* label1_;
    QLabel* label2_;
    QLineEdit* edit1_;
    QTimer* tique_;
};

} // namespace korvel::link::qt
