#pragma once
// The compile driver behind "Compila": analysis, debug query list, reduction and C source, "PLC.c" in
// the model's firmware folder, "make clean" and the build as outside runs, then the image check, the
// HEX read and the memory report. A state machine on the main thread: the tool runs end through the
// runner's callback and `tick` moves the progress bar while they run; nothing blocks.
//
// The model, its memory map and its folders are taken once, when the compile starts, and used to its
// end even if the user picks another model while the tools run.

#include "ide/common/ferramenta.h"
#include "ide/common/mensagem.h"
#include "ide/compilado/arquivo_hex.h"
#include "ide/compilado/lista_consultas.h"
#include "ide/compiler/compilador.h"
#include "ide/compiler/ferramentas.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace korvel::compiler {

// The main window's buttons that a compile gates.
enum class BotaoCompilacao {
    compila,   // "Compila" (SpeedButton18)
    conecta,   // "Conecta / Grava PLC" (SpeedButton27)
    depuracao, // "Depuração" (SpeedButton29)
    simul,     // "Simul" (SpeedButton11)
};

enum class CorRelatorio { preto, azul, vermelho };

// What the compile shows. The Qt room puts it on the status window and the main window; tests record it.
class VisorCompilacao {
public:
    virtual ~VisorCompilacao() = default;
    virtual void habilita(BotaoCompilacao botao, bool habilitado) = 0;
    // The status window with its compile start values ("STATUS - Compilação", lamps red, "0  Bytes",
    // "-"), shown in front, not modal.
    virtual void abre_status() = 0;
    virtual void fecha_status() = 0;
    virtual void passo_concluido(int passo) = 0; // lamp 1..3 green
    virtual void progresso(int posicao) = 0;
    virtual void progresso_maximo(int maximo) = 0;
    virtual void memoria_util(long long bytes) = 0;                         // Label7
    virtual void memoria_programa(long long bytes, CorRelatorio cor) = 0;   // Label8
    virtual void memoria_dados(long long bytes) = 0;                        // Label11
    virtual void memoria_usada(const std::string& texto) = 0;               // Label13
    virtual void resultado(const std::string& texto, CorRelatorio cor) = 0; // Label9
    // A message box; the driver's state is settled before it is called.
    virtual void mostra(const Mensagem& mensagem) = 0;
};

inline constexpr const char* texto_compilado = "Programa Compilado";
inline constexpr const char* texto_excedeu = "O Programa excedeu a memória";
inline constexpr const char* texto_sem_espaco =
    "Não há espaço suficiente para gravar o\rprograma neste modelo de controlador!";
inline constexpr const char* titulo_sem_espaco = "STATUS";
// What the tools printed in the last compile, kept in the model's folder for the user.
inline constexpr const char* nome_registro_montagem = "montagem.log";
inline constexpr int maximo_progresso = 80000;
inline constexpr int passo_progresso_compilacao = 200;

// The percentage of the useful flash, as the status window shows it: two decimals with a comma and
// " %"; model 68 shows 3.4 points less, or "0,0 %" at 3.4 or below.
std::string texto_memoria_usada(int modelo, long long bytes_programa, long long memoria_util);

// How a compile ended.
enum class FimCompilacao {
    erro_programa,      // analysis or code generation refused the program (or model 0)
    erro_pasta,         // the firmware folder or "PLC.c" could not be written
    ferramenta_ausente, // make or the build script could not be started
    sem_imagem,         // the build left no image
    cabe,               // the image fits: ready to write and simulate
    nao_cabe,           // the image is larger than the model's program memory
};

struct ConclusaoCompilacao {
    FimCompilacao fim = FimCompilacao::erro_programa;
    int modelo = 0;
    modelos::MapaMemoria mapa{};
    // Rebuilt at every compile, also after an error.
    compilado::TListaConsultas lista_consultas;
    // The rows' expressions for the simulation; only when the code was generated.
    std::optional<ExpressoesRungs> expressoes;
    // The download image; only when it fits.
    std::shared_ptr<const compilado::ImagemHex> imagem;
    std::optional<ErroCompilacao> erro;
    std::filesystem::path pasta; // the model's firmware folder (empty before the folder step)
};

struct PedidoCompilacao {
    const editor::LadderProgram* programa = nullptr; // read during `inicia` only
    int tipo_controlador = 0;
    std::filesystem::path dir_inicial; // where "PLC.c" is written and the image looked for
    std::filesystem::path dir_base;    // where the tools run and the image is read
    PlanilhaComunicacao planilha;
    ProgramasFerramentas programas;
};

class DriverCompilacao {
public:
    DriverCompilacao(ToolRunner& runner, VisorCompilacao& visor);
    ~DriverCompilacao();
    DriverCompilacao(const DriverCompilacao&) = delete;
    DriverCompilacao& operator=(const DriverCompilacao&) = delete;

    // Starts a compile; false (and nothing happens) while one runs.
    bool inicia(const PedidoCompilacao& pedido);
    bool executando() const { return estado_ != Estado::parado; }

    // One step of the tool wait: the bar moves by `passo_progresso` while a tool runs.
    void tick();

    // The program on screen changed in a way that disables "Simul": a compile that is running no
    // longer compiles what is on screen, so it leaves "Simul" as the edit left it.
    void simul_desabilitado();

    // Every end, after the visor has its last state.
    std::function<void(const ConclusaoCompilacao&)> ao_concluir;

    // Values that outlive the compile.
    int modelo_compilado() const { return modelo_compilado_; }
    int passo_progresso() const { return passo_progresso_; }
    int posicao_progresso() const { return posicao_; }

private:
    enum class Estado { parado, limpando, montando };

    void apos_make_clean(const FimFerramenta& fim);
    void apos_montagem(const FimFerramenta& fim);
    void verifica_imagem();
    bool ferramenta_nao_iniciou(const FimFerramenta& fim, const std::string& programa);
    void guarda_registro();
    void anda(int passo);
    void termina(FimCompilacao fim, std::optional<Mensagem> mensagem, bool fecha_status);

    ToolRunner& runner_;
    VisorCompilacao& visor_;
    Estado estado_ = Estado::parado;
    // Tells a tool's late report from a compile that has already ended.
    std::shared_ptr<int> geracao_ = std::make_shared<int>(0);

    int modelo_compilado_ = 100;
    int passo_progresso_ = passo_progresso_compilacao;
    int posicao_ = 0;

    // Taken at the start.
    std::optional<modelos::TModeloControlador> modelo_;
    std::filesystem::path pasta_escrita_;
    std::filesystem::path pasta_ferramentas_;
    ProgramasFerramentas programas_;
    bool simul_editado_ = false;
    std::string saida_ferramentas_;
    ConclusaoCompilacao conclusao_;
};

} // namespace korvel::compiler
