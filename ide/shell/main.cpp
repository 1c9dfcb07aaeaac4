// Korvel1: the ladder programming environment. The command line is not read.

#include "ide/editor/qt/dialogos_qt.h"
#include "ide/shell/partida.h"
#include "ide/shell/ponte_partida.h"
#include "ide/shell/traducoes.h"

#include <QApplication>

#include <filesystem>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvel1"));
    // Qt's translations go in before any dialog can open.
    korvel::shell::instala_traducoes_qt(app);
    korvel::editor::qt::DialogosQt dialogos;
    korvel::shell::PontePartida ponte(dialogos);
    korvel::shell::PassosPartida passos;
    // liga must run before passos is moved into Partida; after the move the DDE steps would be
    // lost.
    ponte.liga(passos);
    korvel::shell::Partida partida(dialogos, std::filesystem::current_path(), std::move(passos));
    // Dialogs are parented to the main window, which Partida has just created.
    dialogos.define_pai(&partida.form1());
    partida.inicia();
    // From here the event loop drives the start-up ticks and everything after them.
    return app.exec();
}
