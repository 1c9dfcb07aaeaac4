// tank_level: the level-control plant, linked to Korvel1's simulation.

#include "simulators/ddeclient/qt/gancho.h"
#include "simulators/ddeclient/qt/simulador.h"
#include "simulators/tank_level/qt/janela_nivel.h"

#include <QApplication>

// Starts the tank_level program: one Simulador, the plant window on it, and a GanchoTeste on both,
// whose inicia runs on the window's exibida signal. The exit code from simulador.executa() is
// given to gancho.grava and then returned.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tank_level"));
    korvel::simuladores::qt::Simulador simulador;
    korvel::simuladores::tank_level::qt::JanelaNivel janela(simulador);
    korvel::simuladores::qt::GanchoTeste gancho(janela, simulador);
    QObject::connect(&janela, &korvel::simuladores::tank_level::qt::JanelaNivel::exibida, &gancho,
                     &korvel::simuladores::qt::GanchoTeste::inicia);
    janela.show();
    const int codigo = simulador.executa();
    gancho.grava(codigo);
    return codigo;
}
