#pragma once
// Wires "Simul" (SpeedButton11) and Timer1 of the main window to the scan, and shows what each click
// and tick asked for: caption, palette, memory monitor, grid cursor, and the boxes, after the tick.

#include "ide/common/dialogos.h"
#include "ide/editor/qt/janela_principal.h"
#include "ide/simulation/qt/janela_memorias.h"
#include "ide/simulation/varredura.h"

#include <QObject>
#include <QTimer>

#include <functional>

namespace korvel::simulation::qt {

class ControladorSimulacao : public QObject {
    Q_OBJECT
public:
    static inline const QString legenda_ligada = QStringLiteral("Simul - Ativada");
    static inline const QString legenda_desligada = QStringLiteral("Simul - Desativada");

    ControladorSimulacao(editor::qt::TForm1& form1, TForm4& form4, Varredura& varredura, Dialogs& dialogos,
                         QObject* pai = nullptr);

    void SpeedButton11Click();
    void Timer1Timer();

    QTimer* Timer1() const { return timer_; }

    // `simulando` changed (the editor refuses Delete and "&Abrir..." while it is on).
    std::function<void(bool simulando)> ao_mudar_simulando;
    // A division by zero stopped the simulation: the editor's `erro_operando` := 1.
    std::function<void()> ao_erro_operando;

private:
    void mostra_ligada(bool ligada);
    void mostra_mensagens(const std::vector<Mensagem>& mensagens);

    editor::qt::TForm1& form1_;
    TForm4& form4_;
    Varredura& varredura_;
    Dialogs& dialogos_;
    QTimer* timer_;
};

} // namespace korvel::simulation::qt
