#pragma once
// "Compila" on the main window: runs the compile driver with the QProcess tool runner, moves the
// status window's bar from a timer while the tools run, and shows the report and the button gating.
// The shell creates one after the windows exist.

#include "ide/common/dialogos.h"
#include "ide/common/ferramenta.h"
#include "ide/compiler/driver.h"
#include "ide/editor/qt/janela_principal.h"
#include "ide/editor/qt/janela_status.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>

namespace korvel::compiler::qt {

// The shared state a compile reads and sets; the pointers may be null where nothing keeps them.
struct EstadoCompilacao {
    const editor::LadderProgram* programa = nullptr;
    const std::filesystem::path* dir_inicial = nullptr;
    const std::filesystem::path* dir_base = nullptr;
    int* passo_progresso = nullptr;
    int* modelo_compilado = nullptr;
};

class LigacaoCompilacao : public QObject, private VisorCompilacao {
    Q_OBJECT
public:
    // Tool wait step: the bar moves while a tool runs.
    static constexpr int intervalo_progresso_ms = 15;

    // `runner` null: the compile's own QProcess runner.
    LigacaoCompilacao(editor::qt::TForm1& form1, editor::qt::TForm3& form3, Dialogs& dialogos,
                      EstadoCompilacao estado, ToolRunner* runner = nullptr);
    ~LigacaoCompilacao() override;

    // The click of "Compila" (SpeedButton18), also reachable without the button.
    void SpeedButton18Click();

    DriverCompilacao& driver() { return *driver_; }
    QTimer* timer() const { return timer_; }

    // Where make and avrdude are taken from (PATH by default).
    ProgramasFerramentas programas;
    // The communication sheet's lines, in force until it generates again.
    PlanilhaComunicacao planilha;
    // Every end of a compile: the expressions for the simulation, the download image and the debug
    // query list go to whoever needs them.
    std::function<void(const ConclusaoCompilacao&)> ao_concluir;

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    void habilita(BotaoCompilacao botao, bool habilitado) override;
    void abre_status() override;
    void fecha_status() override;
    void passo_concluido(int passo) override;
    void progresso(int posicao) override;
    void progresso_maximo(int maximo) override;
    void memoria_util(long long bytes) override;
    void memoria_programa(long long bytes, CorRelatorio cor) override;
    void memoria_dados(long long bytes) override;
    void memoria_usada(const std::string& texto) override;
    void resultado(const std::string& texto, CorRelatorio cor) override;
    void mostra(const Mensagem& mensagem) override;

    editor::qt::TForm1& form1_;
    editor::qt::TForm3& form3_;
    Dialogs& dialogos_;
    EstadoCompilacao estado_;
    std::unique_ptr<ToolRunner> runner_proprio_;
    std::unique_ptr<DriverCompilacao> driver_;
    QTimer* timer_ = nullptr;
    QPointer<QAbstractButton> simul_; // the window may delete it before us
    bool mudando_botao_ = false;      // the compile itself is enabling or disabling a button
};

} // namespace korvel::compiler::qt
