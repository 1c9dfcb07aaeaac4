#pragma once
// Korvel1 and a simulator program as two processes: a scratch start-up folder with a private bridge
// folder, the program installed where the "&Simulações" menu starts it, its test script, and
// Korvel1's start-up with the bridge. A test adds its own ladder program and its plant's checks.

#include "ide/editor/programa.h"
#include "ide/shell/partida.h"
#include "ide/simulation/qt/ponte_dde.h"
#include "tests/support/dialogos_roteiro.h"

#include <QAbstractButton>
#include <QByteArray>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <string_view>

namespace korvel::teste {

// The file's text; empty when it cannot be read (a state file not written yet).
QString le(const QString& arquivo);
bool escreve(const QString& arquivo, const QByteArray& texto);

// Readings of a simulator's state file. The poke lines for `itens` (every item when empty), in
// order, as "I3 1".
QStringList pokes(const QString& estado, const QStringList& itens = {});
// A shown control's place in pixels; an empty rectangle when it is not shown.
QRect lugar(const QString& estado, const QString& nome);

class DoisProcessos {
public:
    // Makes the bridge folder (owner only) and names it in KORVEL_PONTE_DIR, for Korvel1 and the
    // programs it starts. Check pronto() before anything else.
    DoisProcessos();
    ~DoisProcessos();
    DoisProcessos(const DoisProcessos&) = delete;
    DoisProcessos& operator=(const DoisProcessos&) = delete;

    bool pronto() const { return pronto_; }
    QString raiz() const { return raiz_.path(); }
    QString pasta_ponte() const { return raiz() + "/p"; }

    // Copies `programa` into the process simulators folder and, when given, its picture folder
    // beside it (under the folder's own name; it must hold files).
    bool instala(const QString& programa, const QString& figuras = {});

    // Writes the simulator's script and names it for the programs started from now on.
    bool roteiro(const QByteArray& texto);
    // What the simulator has reported so far.
    QString estado() const { return le(arquivo_roteiro() + ".estado"); }
    // The bridge folder and the script, for a simulator started by the test itself.
    QProcessEnvironment ambiente() const;

    // Korvel1's start-up with the bridge, up to the assembled main window. False when the bridge
    // did not come up.
    bool inicia();
    shell::Partida& partida() { return *partida_; }
    editor::LadderProgram& programa() { return partida_->estado().programa; }
    const simulation::TabelasSimulacao& tabelas() { return partida_->estado().tabelas; }

    // Compiles programa() for the scan and presses Simul. False on a compile error or when the
    // simulation did not start.
    bool simula();
    // Presses Simul again; false when the simulation did not stop.
    bool para_simulacao();
    // Starts the simulator program from its "&Simulações" entry; false when there is no such entry.
    bool abre(std::string_view programa);

    DialogosRoteiro dialogos;

private:
    QString arquivo_roteiro() const { return raiz() + "/roteiro"; }
    QAbstractButton* simul();

    QTemporaryDir raiz_;
    bool pronto_ = false;
    std::unique_ptr<simulation::qt::PonteDde> ponte_;
    std::unique_ptr<shell::Partida> partida_;
};

} // namespace korvel::teste
