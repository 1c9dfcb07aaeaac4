#pragma once
// Wires "Depuração" (SpeedButton29) and Timer4 of the main window to the debug poll, and shows what
// each click, tick and reply asked for: caption and buttons, the memory monitor, the grid's live view,
// and the boxes after the handler.

#include "ide/common/dialogos.h"
#include "ide/editor/live_view.h"
#include "ide/editor/programa.h"
#include "ide/editor/qt/janela_principal.h"
#include "ide/editor/qt/nomes_form1.h"
#include "ide/link/depurador.h"
#include "ide/simulation/monitor_memorias.h"
#include "ide/simulation/qt/janela_memorias.h"
#include "ide/simulation/tabelas.h"

#include <QObject>
#include <QTimer>

#include <functional>

namespace korvel::link::qt {

class ControladorDepuracao : public QObject {
    Q_OBJECT
public:
    static inline const QString legenda_ligada = QStringLiteral("Depuração - Ativada");
    static inline const QString legenda_desligada = QStringLiteral("Depuração - Desativada");
    // Disabled while debugging runs: "Conecta / Grava PLC", "Compila", "Simul".
    static constexpr const char* bloqueados[] = {editor::qt::nomes_form1::conecta_grava,
                                                 editor::qt::nomes_form1::compila,
                                                 editor::qt::nomes_form1::simul};
    static inline const char* texto_simulacao_ativa =
        "A Simulação está ativa.\rDesative a Simulação antes de ativar a Depuração.";

    struct Partes {
        editor::qt::TForm1* form1;
        simulation::qt::TForm4* form4;
        Depurador* depurador;
        TabelasDepuracao* tabelas;
        const editor::LadderProgram* programa;
        editor::LiveView* vista;
        simulation::TabelasSimulacao* simulacao;
        simulation::MonitorMemorias* monitor;
        Dialogs* dialogos;
    };
    explicit ControladorDepuracao(Partes p, QObject* pai = nullptr);

    void SpeedButton29Click();
    void Timer4Timer();
    QTimer* Timer4() const { return timer_; }

    // Refused while the simulation runs (another road holding the port refuses in the core).
    std::function<bool()> simulando;
    // The model's reported inputs and outputs, read when debugging starts.
    std::function<FaixasDepuracao()> faixas;
    // Debugging started or stopped (the memory monitor stores nothing and "&Abrir..." is refused while on).
    std::function<void(bool)> ao_mudar_depurando;

private:
    void mostra_ligada(bool ligada);
    void aplica(const EfeitosDepuracao& e);
    void mostra_depois(std::vector<Mensagem> mensagens);

    Partes p_;
    QTimer* timer_;
};

} // namespace korvel::link::qt
