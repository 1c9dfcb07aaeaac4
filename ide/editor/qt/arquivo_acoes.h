#pragma once
// The "&Arquivo" menu's "&Abrir..." (Ctrl+A) and "&Salvar Como..." (Ctrl+S): file dialogs through
// Dialogs, the status window while a file is read, and the editor told that its program was
// replaced. The file rules themselves are the core's (arquivo_ld.h).

#include "ide/common/dialogos.h"
#include "ide/editor/qt/controle_editor.h"
#include "ide/editor/qt/janela_principal.h"
#include "ide/editor/qt/janela_status.h"

#include <QObject>

#include <filesystem>
#include <functional>

namespace korvel::editor::qt {

class ArquivoAcoes : public QObject {
    Q_OBJECT
public:
    ArquivoAcoes(TForm1& janela, TForm3& status, ControleEditor& controle, LadderProgram& programa,
                 PortaSimulacao& simulacao, Dialogs& dialogos, QObject* pai = nullptr);

    // The folder the file dialogs start in (`dir_inicial`).
    std::function<std::filesystem::path()> pasta_inicial;
    // Whether the simulation or online debugging runs: "&Abrir..." is refused then.
    std::function<bool()> simulacao_ativa;
    std::function<bool()> depuracao_ativa;
    // The model read from a file's header (or kept): the status caption and "IHM" follow it.
    std::function<void(int modelo)> modelo_lido;

    // The menu items: ask for a name, then open or save.
    void FileOpen1Click();
    void FileSaveAs1Click();
    // The dialog was confirmed with `caminho`. True when the file was read or written.
    bool FileOpen1Accept(const std::filesystem::path& caminho);
    bool FileSaveAs1Accept(const std::filesystem::path& caminho);

signals:
    // A program was read from a file and now fills the grid.
    void arquivo_aberto();

private:
    TForm1& janela_;
    TForm3& status_;
    ControleEditor& controle_;
    LadderProgram& programa_;
    PortaSimulacao& simulacao_;
    Dialogs& dialogos_;
};

} // namespace korvel::editor::qt
