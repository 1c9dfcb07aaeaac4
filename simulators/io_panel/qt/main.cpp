// io_panel: the front panel of a KT-RV1 controller, linked to Korvel1's simulation.

#include "simulators/ddeclient/qt/gancho.h"
#include "simulators/ddeclient/qt/simulador.h"
#include "simulators/io_panel/qt/janela_painel.h"

#include <QApplication>

// Builds the simulation, then the panel window over it, then the test hook over both.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("io_panel"));
    QApplication::setApplicationDisplayName(QStringLiteral("Simulador KT-RV1"));
    korvel::simuladores::qt::Simulador simulador;
    korvel::simuladores::io_panel::qt::JanelaPainel janela(simulador);
    korvel::simuladores::qt::GanchoTeste gancho(janela, simulador);
    // The hook's inicia runs on the window's exibida signal, so it is connected before show()
    // brings the first showing.
    QObject::connect(&janela, &korvel::simuladores::io_panel::qt::JanelaPainel::exibida, &gancho,
                     &korvel::simuladores::qt::GanchoTeste::inicia);
    janela.show();
    // The exit code from executa is handed to the hook's grava and then returned from main.
    const int codigo = simulador.executa();
    gancho.grava(codigo);
    return codigo;
}
