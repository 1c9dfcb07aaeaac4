#include "ide/simulation/qt/lancador_qt.h"

#include <QAction>
#include <QProcess>
#include <QWidget>

namespace korvel::simulation::qt {

bool abre_simulador(const std::filesystem::path& dir_inicial, const EntradaSimulador& e) {
    const QString programa = QString::fromStdString(caminho_simulador(dir_inicial, e).string());
    // Started by path with an empty argument list: nothing reaches a shell.
    return QProcess::startDetached(programa, {});
}

void liga_menu_simulacoes(QWidget& janela, std::function<std::filesystem::path()> dir_inicial) {
    for (const auto& e : entradas_simuladores) {
        auto* acao = janela.findChild<QAction*>(QString::fromLatin1(e.acao));
        if (!acao) continue;
        QObject::connect(acao, &QAction::triggered, &janela, [e, dir_inicial] {
            // A program that does not start is not reported: the menu starts it and never waits for it.
            (void)abre_simulador(dir_inicial(), e);
        });
    }
}

} // namespace korvel::simulation::qt
