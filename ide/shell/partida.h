#pragma once
// Start-up of the environment: the windows in their order, the main window's first showing (stage 2)
// and the start-up ticks that build the grid (stage 3). Owns the program's shared state and every
// window until exit.

#include "ide/common/dialogos.h"
#include "ide/common/qt/ferramenta_qt.h"
#include "ide/editor/qt/arquivo_acoes.h"
#include "ide/editor/qt/controle_editor.h"
#include "ide/editor/qt/janela_principal.h"
#include "ide/editor/qt/janela_status.h"
#include "ide/editor/qt/splash.h"
#include "ide/hmi/qt/form7.h"
#include "ide/link/depurador.h"
#include "ide/link/modbus.h"
#include "ide/link/qt/depuracao_qt.h"
#include "ide/link/qt/dialogo_modbus.h"
#include "ide/link/qt/dialogo_modelo.h"
#include "ide/link/qt/dialogo_porta.h"
#include "ide/link/qt/grava_qt.h"
#include "ide/link/qt/ligacao_serial.h"
#include "ide/link/sonda.h"
#include "ide/planilha/qt/form8.h"
#include "ide/shell/estado_programa.h"
#include "ide/simulation/qt/controlador.h"
#include "ide/simulation/qt/janela_memorias.h"
#include "ide/simulation/varredura.h"

#include <QObject>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvel::compiler::qt {
class LigacaoCompilacao;
}

namespace korvel::shell {

// The steps of stage 2 that other parts of the program fill; an empty one is skipped.
struct PassosPartida {
    std::function<void(EstadoPrograma&)> cria_avaliador;
    // The port name from "config.prx" in the start-up directory; nullopt keeps "ttyS0". The default
    // reads the file (le_ajuste_com).
    std::function<std::optional<std::string>(const std::filesystem::path& dir)> le_porta;
    std::function<void(EstadoPrograma&)> nomeia_variaveis;
    std::function<void(EstadoPrograma&)> cria_itens_dde;
    // The model status caption and "IHM"; the default is the model table's (ajusta_tipo_controlador).
    std::function<void(editor::qt::TForm1&, int modelo)> ajusta_tipo_controlador;
    // The main window closes for good.
    std::function<void(EstadoPrograma&)> ao_finalizar;
};

// The model's status caption (Label11, its colour kept) and "IHM" (SpeedButton31), from the model
// table. Model 0 keeps the caption and disables "IHM".
void ajusta_tipo_controlador(editor::qt::TForm1& form1, int modelo);

class Partida : public QObject {
    Q_OBJECT
public:
    static constexpr int intervalo_abertura_ms = 1000;
    static constexpr int ticks_para_montar = 3;

    // `diretorio` is the start-up directory (the current directory for the program; a scratch folder in
    // tests). Creates every window, in order.
    Partida(Dialogs& dialogos, std::filesystem::path diretorio, PassosPartida passos = {},
            int intervalo_ms = intervalo_abertura_ms);
    ~Partida() override;

    // Shows the main window, which runs stage 2 on its first showing.
    void inicia();

    void FormShow();     // stage 2
    void Timer7Timer();  // one start-up tick
    void Button5Click(); // stage 3

    EstadoPrograma& estado() { return estado_; }
    editor::qt::TForm1& form1() { return *form1_; }
    editor::qt::TForm3& form3() { return *form3_; }
    simulation::qt::TForm4& form4() { return *form4_; }
    link::qt::TForm5& form5() { return *form5_; }
    link::qt::TForm6& form6() { return *form6_; }
    hmi::qt::Tform7& form7() { return *form7_; }
    planilha::qt::TForm8& form8() { return *form8_; }
    link::qt::TForm9& form9() { return *form9_; }
    editor::qt::TForm10& form10() { return *form10_; }
    // The editor wired into the main window, and its file menu.
    editor::qt::ControleEditor& controle_editor() { return *controle_editor_; }
    editor::qt::ArquivoAcoes& arquivo() { return *arquivo_; }
    link::qt::TForm11& form11() { return *form11_; }
    // The PC simulation and "Compila".
    simulation::Varredura& varredura() { return *varredura_; }
    simulation::qt::ControladorSimulacao& simulacao() { return *simulacao_; }
    compiler::qt::LigacaoCompilacao& compilacao() { return *compilacao_; }
    // The serial link (port, receive buffer, parser) and the model probe.
    link::qt::LigacaoSerial& ligacao_serial() { return *ligacao_serial_; }
    link::Sonda& sonda() { return *sonda_; }
    // Online debugging ("Depuração", Timer4) and the MODBUS settings.
    link::Depurador& depurador() { return *depurador_; }
    link::qt::ControladorDepuracao& depuracao() { return *depuracao_; }
    link::AjusteModbus& modbus() { return *modbus_; }
    // "Conecta / Grava PLC" and "Recupera Firmware".
    link::ConectaGrava& conecta_grava() { return *conecta_grava_; }
    link::RecuperaFirmware& recupera_firmware() { return *recupera_; }
    // The windows in the order they were created.
    const std::vector<QWidget*>& ordem_criacao() const { return ordem_; }

private:
    void liga_menus();
    void liga_simulacao_e_compilacao();
    void liga_depuracao();
    void liga_gravacao();

    EstadoPrograma estado_;
    Dialogs& dialogos_;
    std::filesystem::path diretorio_;
    PassosPartida passos_;
    std::unique_ptr<editor::qt::TForm1> form1_;
    std::unique_ptr<editor::qt::TForm3> form3_;
    std::unique_ptr<simulation::qt::TForm4> form4_;
    std::unique_ptr<link::qt::TForm5> form5_;
    std::unique_ptr<link::qt::TForm6> form6_;
    std::unique_ptr<hmi::qt::Tform7> form7_;
    std::unique_ptr<planilha::qt::TForm8> form8_;
    std::unique_ptr<link::qt::TForm9> form9_;
    std::unique_ptr<editor::qt::TForm10> form10_;
    std::unique_ptr<link::qt::TForm11> form11_;
    std::vector<QWidget*> ordem_;
    std::unique_ptr<link::qt::LigacaoSerial> ligacao_serial_;
    std::unique_ptr<link::Sonda> sonda_;
    std::unique_ptr<link::Depurador> depurador_;
    std::unique_ptr<link::AjusteModbus> modbus_;
    std::unique_ptr<link::qt::ControladorDepuracao> depuracao_;
    std::unique_ptr<editor::qt::ControleEditor> controle_editor_;
    std::unique_ptr<editor::qt::ArquivoAcoes> arquivo_;
    std::unique_ptr<simulation::Varredura> varredura_;
    std::unique_ptr<simulation::qt::ControladorSimulacao> simulacao_;
    // Destroyed before the windows it drives.
    std::unique_ptr<compiler::qt::LigacaoCompilacao> compilacao_;
    // The writes: gone before the link and the windows; their tool runs are killed first.
    std::unique_ptr<link::ConectaGrava> conecta_grava_;
    std::unique_ptr<link::RecuperaFirmware> recupera_;
    std::unique_ptr<link::qt::GravacaoQt> gravacao_qt_;
    std::unique_ptr<QProcessToolRunner> ferramentas_gravacao_;
};

} // namespace korvel::shell
