#pragma once
// The communication sheet window ("COM" on the main window): eleven combos, "Monta Código" and the
// sheet file. The rules live in ide/planilha; the window shows the choices and hands the lines it
// made to whoever compiles.

#include "ide/common/dialogos.h"
#include "ide/compiler/gerador_c.h"
#include "ide/planilha/planilha.h"

#include <QWidget>

#include <array>
#include <filesystem>
#include <functional>

class QComboBox;
class QPlainTextEdit;

namespace korvel::planilha::qt {

class TForm8 : public QWidget {
    Q_OBJECT
public:
    // `dir_inicial` is where the file dialogs start and the firmware folders lie; `tipo_controlador`
    // is read when "Monta Código" runs.
    TForm8(Dialogs& dialogos, std::function<std::filesystem::path()> dir_inicial,
           std::function<int()> tipo_controlador);

    // Shows it, or only brings it to the front; never waits for it.
    void mostra_na_frente();

    void Button2Click();      // "Monta Código"
    void FileOpen1Accept();   // "&Abrir..."
    void FileSaveAs1Accept(); // "Salvar Como..."

    // The combos' item indexes, in file order.
    EstadoPlanilha estado() const;
    void define_estado(const EstadoPlanilha& e);
    // What the last "Monta Código" made (inactive before the first).
    const compiler::PlanilhaComunicacao& planilha() const { return planilha_; }

    // Every "Monta Código": the lines, the cycle and the timer for the compile.
    std::function<void(const compiler::PlanilhaComunicacao&)> ao_montar;

private:
    Dialogs& dialogos_;
    std::function<std::filesystem::path()> dir_inicial_;
    std::function<int()> tipo_controlador_;
    std::array<QComboBox*, num_combos> combos_{};
    QPlainTextEdit* memo1_ = nullptr;
    QPlainTextEdit* memo2_ = nullptr;
    compiler::PlanilhaComunicacao planilha_;
};

} // namespace korvel::planilha::qt
