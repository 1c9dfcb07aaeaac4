/*
 * Builds and wires the whole environment around one EstadoPrograma. The constructor creates every
 * window and every link, write, debug, simulation and compile helper, then connects their
 * callbacks and places the windows. inicia shows the main window, and its first showing runs
 * FormShow (stage 2). FormShow fills the shared state, runs the optional PassosPartida steps and
 * starts the start-up timer. Each Timer7Timer tick raises form10, and the third tick stops the
 * timer and runs Button5Click (stage 3), which builds the grid once and brings the main window
 * forward. Closing the main window detaches the scan's publication, runs ao_finalizar, hides the
 * other windows and quits.
 */
#include "ide/shell/partida.h"

#include "ide/common/qt/lugar_janela_qt.h"
#include "ide/compiler/qt/compilacao_qt.h"
#include "ide/editor/qt/nomes_form1.h"
#include "ide/link/arquivo_porta.h"
#include "ide/modelos/modelos.h"
#include "ide/simulation/qt/lancador_qt.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

namespace korvel::shell {

namespace nomes_form1 = editor::qt::nomes_form1;

using editor::qt::TForm1;

// The model table decides both things. The caption changes only when the table gives one, and its
// current colour is kept unless the table also names a colour.
void ajusta_tipo_controlador(TForm1& form1, int modelo) {
    const modelos::AjusteModelo a = modelos::ajusta_tipo_controlador(modelo);
    if (a.legenda_status) {
        QColor cor = form1.rotulo(nomes_form1::status_modelo)->palette().color(QPalette::WindowText);
        // vermelho gives pure red (255,0,0); any other colour the table names gives black.
        if (a.cor) cor = *a.cor == modelos::CorLegenda::vermelho ? QColor(255, 0, 0) : QColor(0, 0, 0);
        form1.define_status_modelo(QString::fromStdString(*a.legenda_status), cor);
    }
    form1.botao(nomes_form1::ihm)->setEnabled(a.ihm_habilitado);
}

namespace {

// Centres on the primary screen's available area. With a 1920×1040 area at (0,0) the centre is
// (959,519), so a 600×400 window moves to (659,319). Without a primary screen the window is left
// where it is.
void centraliza(QWidget& w) {
    if (QScreen* tela = QGuiApplication::primaryScreen()) {
        const QRect area = tela->availableGeometry();
        w.move(area.center() - QPoint(w.width() / 2, w.height() / 2));
    }
}

} // namespace

Partida::Partida(Dialogs& dialogos, std::filesystem::path diretorio, PassosPartida passos, int intervalo_ms)
    : dialogos_(dialogos), diretorio_(std::move(diretorio)), passos_(std::move(passos)) {
    // The defaults apply only to steps the caller left empty: captura passes {} and gets both
    // defaults, and main's steps carry only what PontePartida filled.
    if (!passos_.ajusta_tipo_controlador)
        passos_.ajusta_tipo_controlador = [](TForm1& f, int modelo) {
            shell::ajusta_tipo_controlador(f, modelo);
        };
    if (!passos_.le_porta)
        passos_.le_porta = [](const std::filesystem::path& dir) -> std::optional<std::string> {
            return link::le_ajuste_com(dir);
        };
    // The main window is built over references into estado_, which is declared first in Partida
    // and so already exists here.
    form1_ = std::make_unique<TForm1>(estado_.programa, estado_.vista, estado_.cursor,
                                      estado_.porta_simulacao, dialogos_);
    // The compile report is owned by the main window, so it stays above it instead of falling behind
    // at the next click there.
    form3_ = std::make_unique<editor::qt::TForm3>(form1_.get());
    form4_ = std::make_unique<simulation::qt::TForm4>(estado_.monitor, dialogos_);
    // The link lives on the main window's Timer6; the model dialog probes through it.
    ligacao_serial_ = std::make_unique<link::qt::LigacaoSerial>(*form1_->timer(nomes_form1::timer_serial),
                                                                dialogos_, link::pasta_dispositivos());
    sonda_ = std::make_unique<link::Sonda>(ligacao_serial_->enlace(), estado_.programa.tipo_controlador,
                                           estado_.modelo_compilado);
    // Reads the model at every call, so a model changed later is seen without rewiring.
    ligacao_serial_->enlace().modelo_atual = [this] { return estado_.programa.tipo_controlador; };
    form5_ = std::make_unique<link::qt::TForm5>(*sonda_, dialogos_);
    ferramentas_gravacao_ = std::make_unique<QProcessToolRunner>();
    // The write context points at the shared model and progress step. dir_base and dir_inicial are
    // copied in at each click instead, as they are set only in FormShow.
    link::ConectaGrava::Contexto contexto_gravacao;
    contexto_gravacao.tipo_controlador = &estado_.programa.tipo_controlador;
    contexto_gravacao.pasta_dispositivos = link::pasta_dispositivos();
    contexto_gravacao.passo_progresso = &estado_.passo_progresso;
    conecta_grava_ = std::make_unique<link::ConectaGrava>(ligacao_serial_->enlace(), *ferramentas_gravacao_,
                                                          contexto_gravacao);
    recupera_ = std::make_unique<link::RecuperaFirmware>(
        ligacao_serial_->enlace(), *ferramentas_gravacao_,
        link::RecuperaFirmware::Contexto{&estado_.programa.tipo_controlador, {}, {}, link::pasta_dispositivos(), {},
                                         &estado_.passo_progresso});
    form6_ = std::make_unique<link::qt::TForm6>(*recupera_, *form1_, *form3_, dialogos_);
    // The menu designer reads the model only when it generates.
    form7_ = std::make_unique<hmi::qt::Tform7>(dialogos_, diretorio_,
                                               [this] { return estado_.programa.tipo_controlador; });
    // The sheet reads the model and the start-up folder only when it generates or opens a file.
    form8_ = std::make_unique<planilha::qt::TForm8>(
        dialogos_, [this] { return estado_.dir_inicial; },
        [this] { return estado_.programa.tipo_controlador; });
    form9_ = std::make_unique<link::qt::TForm9>(ligacao_serial_->porta(), dialogos_,
                                                [this] { return estado_.dir_inicial; });
    form10_ = std::make_unique<editor::qt::TForm10>();
    depurador_ = std::make_unique<link::Depurador>(ligacao_serial_->enlace(), estado_.tabelas_depuracao);
    modbus_ = std::make_unique<link::AjusteModbus>(ligacao_serial_->enlace());
    form11_ = std::make_unique<link::qt::TForm11>(*modbus_, dialogos_);
    // Kept in creation order, and used by ordem_criacao and by the close handler to hide every
    // window except the main one.
    ordem_ = {form1_.get(), form3_.get(), form4_.get(), form5_.get(),  form6_.get(),
              form7_.get(), form8_.get(), form9_.get(), form10_.get(), form11_.get()};
    // The memory monitor (clear of the grid's first columns) and the menu designer keep the places
    // they set themselves, where these fit the screen; every other window opens centred.
    for (QWidget* w : ordem_)
        if (w == form4_.get() || w == form7_.get())
            mantem_na_tela(*w);
        else
            centraliza(*w);

    // The editor control and the file actions come after the windows they drive. Their callbacks
    // read estado_ at call time.
    controle_editor_ = std::make_unique<editor::qt::ControleEditor>(*form1_, estado_.programa, estado_.cursor,
                                                                    estado_.porta_simulacao, dialogos_);
    arquivo_ = std::make_unique<editor::qt::ArquivoAcoes>(
        *form1_, *form3_, *controle_editor_, estado_.programa, estado_.porta_simulacao, dialogos_);
    arquivo_->pasta_inicial = [this] { return estado_.dir_inicial; };
    arquivo_->simulacao_ativa = [this] { return estado_.simulando; };
    // A model read from a file updates both the main window's caption and "IHM" and the model
    // dialog's selection.
    arquivo_->modelo_lido = [this](int modelo) {
        passos_.ajusta_tipo_controlador(*form1_, modelo);
        form5_->seleciona_modelo(modelo);
    };
    // "IHM" is disabled and the menu designer hidden before the model table runs, so the table
    // alone decides whether "IHM" comes back on.
    form5_->ao_mudar_modelo = [this](int modelo) {
        form1_->botao(nomes_form1::ihm)->setEnabled(false);
        form7_->hide();
        passos_.ajusta_tipo_controlador(*form1_, modelo);
    };
    // Only the caption's colour changes; its text is read back and kept.
    form5_->ao_cor_status = [this](link::CorStatus cor) {
        form1_->define_status_modelo(form1_->rotulo(nomes_form1::status_modelo)->text(),
                                     cor == link::CorStatus::preto ? QColor(0, 0, 0) : QColor(255, 0, 0));
    };
    // This order matters: the scan created first is used by the close handler and by FormShow,
    // debugging sets arquivo_'s callback, and the writes need conecta_grava_ and form5_.
    liga_simulacao_e_compilacao();
    liga_depuracao();
    liga_gravacao();

    // Only the interval is set here. FormShow starts the timer, and captura's interval of 0 makes
    // each tick due at once.
    QTimer* t7 = form1_->timer(nomes_form1::timer_partida);
    t7->setInterval(intervalo_ms);
    connect(t7, &QTimer::timeout, this, &Partida::Timer7Timer);
    connect(form1_.get(), &TForm1::primeira_exibicao, this, &Partida::FormShow);
    // The scan is told to stop publishing before ao_finalizar ends the bridge it was publishing
    // to.
    connect(form1_.get(), &TForm1::finalizando, this, [this] {
        varredura_->define_publicacao(nullptr);
        if (passos_.ao_finalizar) passos_.ao_finalizar(estado_);
        for (QWidget* w : ordem_)
            if (w != form1_.get()) w->hide();
        QCoreApplication::quit();
    });
    liga_menus();
}

// Members go in reverse declaration order, so the writes and the compile link are destroyed before
// the link and the windows.
Partida::~Partida() = default;

void Partida::liga_simulacao_e_compilacao() {
    varredura_ = std::make_unique<simulation::Varredura>(estado_.tabelas, estado_.monitor, estado_.programa,
                                                         estado_.vista);
    simulacao_ =
        std::make_unique<simulation::qt::ControladorSimulacao>(*form1_, *form4_, *varredura_, dialogos_);
    // The simulating flag is mirrored into the shared state, which file actions and debugging
    // read, and into the editor.
    simulacao_->ao_mudar_simulando = [this](bool s) {
        estado_.simulando = s;
        controle_editor_->define_simulando(s);
    };
    simulacao_->ao_erro_operando = [this] { controle_editor_->editor().marca_erro_operando(); };

    // The compile link works on pointers into estado_, so each compile sees and updates the live
    // program, folders, progress and compiled model.
    compilacao_ = std::make_unique<compiler::qt::LigacaoCompilacao>(
        *form1_, *form3_, dialogos_,
        compiler::qt::EstadoCompilacao{&estado_.programa, &estado_.dir_inicial, &estado_.dir_base,
                                       &estado_.passo_progresso, &estado_.modelo_compilado});
    // The sheet's lines go into every compile until "Monta Código" runs again.
    form8_->ao_montar = [this](const compiler::PlanilhaComunicacao& p) { compilacao_->planilha = p; };
    // Only a program whose image fits runs in the simulation.
    compilacao_->ao_concluir = [this](const compiler::ConclusaoCompilacao& c) {
        // A compile that does not fit, or has no expressions, leaves the scan without a new load.
        if (c.fim == compiler::FimCompilacao::cabe && c.expressoes)
            varredura_->carrega(*c.expressoes, c.modelo);
        // A refusal points at a cell: the cursor goes there, in view, unless an entry is open.
        editor::qt::TFrame2* grade = form1_->Frame21();
        // Row and column count from 1. An error at linha 3, coluna 7 moves the cursor with
        // move_cursor(7, 3), column first, then scrolls it into view.
        if (c.erro && c.erro->linha >= 1 && c.erro->coluna >= 1 && grade->montada() &&
            !grade->editor_operando_visivel()) {
            grade->move_cursor(c.erro->coluna, c.erro->linha);
            grade->mostra_celula_cursor();
        }
        // Every compile outcome hands its consult list to the debugger.
        depurador_->define_lista(c.lista_consultas);
        // The block start travels with the image, so a write always pairs them from the same
        // compile.
        if (c.imagem) {
            conecta_grava_->contexto().imagem = c.imagem;
            conecta_grava_->contexto().inicio_bloco = c.mapa.inicio_bloco;
        }
    };
}

void Partida::liga_depuracao() {
    depuracao_ = std::make_unique<link::qt::ControladorDepuracao>(link::qt::ControladorDepuracao::Partes{
        form1_.get(), form4_.get(), depurador_.get(), &estado_.tabelas_depuracao, &estado_.programa,
        &estado_.vista, &estado_.tabelas, &estado_.monitor, &dialogos_});
    depuracao_->simulando = [this] { return estado_.simulando; };
    // Built afresh at each call from the current model. For a model the table does not know, the
    // default-initialised ranges are returned.
    depuracao_->faixas = [this] {
        link::FaixasDepuracao f;
        if (const auto m = modelos::modelo(estado_.programa.tipo_controlador)) {
            for (std::size_t k = 0; k < f.entradas.size(); ++k)
                f.entradas[k] = {m->entradas_depuracao[k].primeira, m->entradas_depuracao[k].ultima};
            f.saidas = m->saidas_depuracao;
        }
        return f;
    };
    // estado_.depurando is also what the memory monitor's lambda in EstadoPrograma reads, so this
    // keeps the monitor in step with debugging.
    depuracao_->ao_mudar_depurando = [this](bool d) { estado_.depurando = d; };
    arquivo_->depuracao_ativa = [this] { return estado_.depurando; };
}

void Partida::liga_gravacao() {
    gravacao_qt_ = std::make_unique<link::qt::GravacaoQt>(*conecta_grava_, *form1_, *form3_, dialogos_);
    // The write waits for the model dialog; whatever closes it, the probe's outcome decides.
    gravacao_qt_->mostra_dialogo_modelo = [this] {
        form5_->setWindowModality(Qt::ApplicationModal);
        form5_->mostra_na_frente();
    };
    connect(form5_.get(), &link::qt::TForm5::fechado, this, [this] {
        form5_->setWindowModality(Qt::NonModal);
        conecta_grava_->dialogo_fechado();
    });
    // The folders are copied at click time because FormShow sets them only after construction.
    connect(form1_->botao(nomes_form1::conecta_grava), &QAbstractButton::clicked, this, [this] {
        auto& c = conecta_grava_->contexto();
        c.dir_base = estado_.dir_base;
        c.dir_inicial = estado_.dir_inicial;
        conecta_grava_->SpeedButton27Click();
    });
    // Recovery gets the same click-time copy of the folders as the write.
    connect(form1_->acao(nomes_form1::recupera_firmware), &QAction::triggered, this, [this] {
        auto& c = recupera_->contexto();
        c.dir_base = estado_.dir_base;
        c.dir_inicial = estado_.dir_inicial;
        recupera_->Grav_firmwareExecute();
    });
}

void Partida::liga_menus() {
    // "&Simulações": the start-up directory is known once the window has first shown.
    for (const auto& e : simulation::entradas_simuladores)
        form1_->acrescenta_acao(nomes_form1::menu_simulacoes, e.acao, QString::fromUtf8(e.titulo));
    // The lambda reads dir_inicial only when a simulator entry is chosen, so building the menu
    // before FormShow is harmless.
    simulation::qt::liga_menu_simulacoes(*form1_, [this] { return estado_.dir_inicial; });
    // These only bring their window to the front; harmless at any stage of the start-up.
    connect(form1_->acao(nomes_form1::configura_hardware), &QAction::triggered, form5_.get(),
            &link::qt::TForm5::mostra_na_frente);
    // "Ajuste Porta Serial" clicks the hidden Button3, which carries the port search, then shows the
    // dialog.
    QAbstractButton* busca = form1_->botao(nomes_form1::busca_porta);
    // The port search is wired to the hidden button. The menu action below clicks it, so the
    // search runs before the modal dialog opens.
    connect(busca, &QAbstractButton::clicked, form9_.get(), &link::qt::TForm9::Button3Click);
    connect(form1_->acao(nomes_form1::ajuste_porta), &QAction::triggered, this, [this, busca] {
        busca->click();
        form9_->mostra_modal();
    });
    connect(form1_->acao(nomes_form1::ajuste_protocolo), &QAction::triggered, form11_.get(),
            &link::qt::TForm11::mostra_na_frente);
    connect(form1_->botao(nomes_form1::ihm), &QAbstractButton::clicked, form7_.get(),
            &hmi::qt::Tform7::mostra_na_frente);
    connect(form1_->botao(nomes_form1::com), &QAbstractButton::clicked, form8_.get(),
            &planilha::qt::TForm8::mostra_na_frente);
}

void Partida::inicia() {
    // Showing the window emits primeira_exibicao, which the constructor connected to FormShow.
    form1_->show();
}

void Partida::FormShow() {
    // modelo_compilado is 100 until the first compile; passo_progresso starts at 200.
    estado_.passo_progresso = 200;
    estado_.modelo_compilado = 100;
    // cria_avaliador runs with dir_inicial already set but dir_base not yet.
    estado_.dir_inicial = diretorio_;
    if (passos_.cria_avaliador) passos_.cria_avaliador(estado_);
    estado_.dir_base = diretorio_;
    // A missing or unreadable "config.prx" keeps the default; nothing is reported.
    if (auto porta = passos_.le_porta(diretorio_)) estado_.nome_porta = *porta;
    // The port gets either the name read from the file or the "ttyS0" default.
    ligacao_serial_->porta().define_nome(estado_.nome_porta);
    // The mark of a write in progress lives beside "config.prx"; it may be there from an earlier run.
    ligacao_serial_->enlace().marca_gravacao().define_pasta(diretorio_);
    if (passos_.nomeia_variaveis) passos_.nomeia_variaveis(estado_);
    estado_.simulando = false;
    // The scan is handed whatever cria_itens_dde left in saida_dde. Without that step, as in
    // captura, it stays null and the scan gets nullptr.
    if (passos_.cria_itens_dde) passos_.cria_itens_dde(estado_);
    varredura_->define_publicacao(estado_.saida_dde);
    // Every start-up begins on model 1.
    estado_.programa.tipo_controlador = 1;
    // Start-up shows the model's caption in red.
    form1_->define_status_modelo(form1_->rotulo(nomes_form1::status_modelo)->text(), QColor(255, 0, 0));
    passos_.ajusta_tipo_controlador(*form1_, estado_.programa.tipo_controlador);
    // form10 stays above the main window until Button5Click hides it.
    form10_->show();
    form10_->raise();
    form1_->timer(nomes_form1::timer_partida)->start();
}

// Trace: ticks_abertura goes 1, 2, 3, and only the third tick stops the timer and builds the grid.
// The counter is never reset, so later calls go past 3 and return.
void Partida::Timer7Timer() {
    form10_->raise();
    if (++estado_.ticks_abertura != ticks_para_montar) return;
    form1_->timer(nomes_form1::timer_partida)->stop();
    Button5Click();
}

void Partida::Button5Click() {
    editor::qt::TFrame2* grade = form1_->Frame21();
    // Returns at once when the grid is already built, so a second call does nothing.
    if (grade->montada()) return;
    // SpeedButton1Click runs first and cria_editores second, before the cursor's position is
    // shown.
    grade->SpeedButton1Click();
    grade->cria_editores();
    form1_->mostra_posicao(estado_.cursor.coluna, estado_.cursor.linha);
    form10_->hide();
    form1_->show();
    form1_->raise();
    form1_->activateWindow();
}

} // namespace korvel::shell
