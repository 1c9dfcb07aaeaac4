// Korvel1: the ladder programming environment. The command line is not read.

#include "ide/editor/qt/dialogos_qt.h"
#include "ide/shell/partida.h"
#include "ide/shell/traducoes.h"
#include "ide/simulation/qt/ponte_dde.h"

#include <QApplication>
#include <QTimer>

#include <filesystem>
#include <memory>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvel1"));
    korvel::shell::instala_traducoes_qt(app);
    korvel::editor::qt::DialogosQt dialogos;
    // The bridge to the simulators: its items are created on the main window's first showing.
    std::unique_ptr<korvel::simulation::qt::PonteDde> ponte;
    korvel::shell::PassosPartida passos;
    passos.cria_itens_dde = [&](korvel::shell::EstadoPrograma& e) {
        ponte = std::make_unique<korvel::simulation::qt::PonteDde>(e.tabelas, e.monitor);
        e.saida_dde = ponte.get();
        // Another Korvel1 holds the service: this one edits and compiles on, without simulators.
        if (auto aviso = ponte->inicia())
            QTimer::singleShot(0, ponte.get(), [&dialogos, m = *aviso] { dialogos.mostra(m); });
    };
    passos.ao_finalizar = [&](korvel::shell::EstadoPrograma& e) {
        e.saida_dde = nullptr;
        if (ponte) ponte->encerra(); // "fim": every simulator ends
    };
    korvel::shell::Partida partida(dialogos, std::filesystem::current_path(), std::move(passos));
    dialogos.define_pai(&partida.form1());
    partida.inicia();
    return app.exec();
}
