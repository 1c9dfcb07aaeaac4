// crate_filler: the box-filling plant, linked to Korvel1's simulation.

#include "simulators/crate_filler/qt/janela_enchimento.h"
#include "simulators/ddeclient/qt/gancho.h"
#include "simulators/ddeclient/qt/simulador.h"

#include <QApplication>

int main(int argc, char** argv) {
    namespace enchimento = korvel::simuladores::crate_filler::qt;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(enchimento::nome_programa));
    // The same as the caption, so that the platform adds nothing to it.
    QApplication::setApplicationDisplayName(QString::fromUtf8(enchimento::titulo_janela));
    korvel::simuladores::qt::Simulador simulador;
    enchimento::JanelaEnchimento janela(simulador, QCoreApplication::applicationDirPath().toStdString());
    korvel::simuladores::qt::GanchoTeste gancho(janela, simulador);
    QObject::connect(&janela, &enchimento::JanelaEnchimento::exibida, &gancho,
                     &korvel::simuladores::qt::GanchoTeste::inicia);
    janela.show();
    const int codigo = simulador.executa();
    gancho.grava(codigo);
    return codigo;
}
