// crate_sorter: the box-sorting plant, linked to Korvel1's simulation.

#include "simulators/crate_sorter/qt/janela_separacao.h"
#include "simulators/ddeclient/qt/gancho.h"
#include "simulators/ddeclient/qt/simulador.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("crate_sorter"));
    // No display name: the platform would add it to the window's title.
    namespace s = korvel::simuladores;
    s::qt::Simulador simulador;
    s::crate_sorter::qt::JanelaSeparacao janela(simulador,
                                                QCoreApplication::applicationDirPath().toStdString());
    s::qt::GanchoTeste gancho(janela, simulador);
    QObject::connect(&janela, &s::crate_sorter::qt::JanelaSeparacao::exibida, &gancho,
                     &s::qt::GanchoTeste::inicia);
    janela.show();
    const int codigo = simulador.executa();
    gancho.grava(codigo);
    return codigo;
}
