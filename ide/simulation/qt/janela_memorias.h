#pragma once
// The memory monitor window `TForm4` ("Memórias Inteiras"): fields Mint1..Mint250 on five pages.
// It only shows the monitor model's texts and hands typed texts to it; the model stores the values.

#include "ide/common/dialogos.h"
#include "ide/simulation/monitor_memorias.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QWidget>

#include <array>

namespace korvel::simulation::qt {

class TForm4 : public QWidget {
    Q_OBJECT
public:
    // The window takes the monitor's change notice for itself; both must outlive nothing else.
    TForm4(MonitorMemorias& monitor, Dialogs& dialogos, QWidget* pai = nullptr);

    QTabWidget* PageControl1() const { return paginas_; }
    // Field "Mint" + n, 1..250; nullptr outside.
    QLineEdit* campo(int n) const;
    // Shows it, or only brings it to the front when it is already shown.
    void mostra_na_frente();

    // Typed text of field n (the change handler of a user edit).
    void MintChange(int n, const QString& texto);

private:
    void FormCreate();
    void atualiza_campo(int n);

    MonitorMemorias& monitor_;
    Dialogs& dialogos_;
    QTabWidget* paginas_ = nullptr;
    std::array<QLineEdit*, num_campos_mint> campos_{};
};

} // namespace korvel::simulation::qt
