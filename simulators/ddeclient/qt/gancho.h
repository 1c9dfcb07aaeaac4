#pragma once
// The test hook: when the environment names a script file (variavel_roteiro), the simulator plays the
// user events it holds on its window and writes its view state beside it ("<script>.estado") after each
// event, each output text, each box and at exit. Without the variable nothing of this runs. Events
// wait for the links to open (or a box to show), then keep their times.
//
// View state, one entry a line, controls in design-name order:
//   legenda <name> <text>     every label and text field, shown or not (control bytes escaped)
//   visivel <name>            every named control shown on the window
//   lugar <name> x y w h      its place in its parent, in pixels
//   figura <name> <picture>   the picture a shown control holds (its "figura" property)
//   marcado <name>            a checked option
//   caixa <title> | <text>    the open box
//   poke <item> <text>        every poke sent so far, in order
//   saida <code>              at exit
// A widget whose picture changes carries it in the dynamic property "figura".

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "simulators/ddeclient/roteiro.h"

class QWidget;
class QTimer;

namespace korvel::simuladores::qt {

class Simulador;

class GanchoTeste : public QObject {
    Q_OBJECT
public:
    GanchoTeste(QWidget& janela, Simulador& simulador);

    bool ativo() const { return !arquivo_.isEmpty(); }
    // Starts the script's clock; later calls do nothing.
    void inicia();
    // Writes the view state now; with the exit code at the end.
    void grava(std::optional<int> codigo_saida = {});

private:
    void agenda();
    void proximo();
    bool aplica(const EventoRoteiro& e);
    void grava_depois();

    QWidget& janela_;
    Simulador& simulador_;
    QString arquivo_;
    std::vector<EventoRoteiro> eventos_;
    std::size_t proximo_ = 0;
    bool iniciado_ = false;
    bool gravacao_agendada_ = false;
    QElapsedTimer relogio_;
    QTimer* timer_ = nullptr;
    std::vector<std::pair<std::string, std::string>> pokes_;
};

} // namespace korvel::simuladores::qt
