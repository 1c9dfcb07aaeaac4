/*
 * Drives a compile from the main window and shows its progress and report. The driver calls back
 * through the VisorCompilacao overrides, each forwarding to the status window or to a main-window
 * button. A 15 ms timer calls the driver's tick while tools run, and is stopped on the driver's
 * conclusion or when it refuses to start. An event filter on "Simul" reports disables made by
 * others, and `mudando_botao_` keeps the compile's own changes out of it.
 */
#include "ide/compiler/qt/compilacao_qt.h"

#include "ide/common/qt/ferramenta_qt.h"
#include "ide/editor/qt/dialogos_qt.h"
#include "ide/editor/qt/nomes_form1.h"

#include <QEvent>

namespace korvel::compiler::qt {

namespace nomes_form1 = editor::qt::nomes_form1;

namespace {

// A value outside the enum gives an empty name.
QString nome_botao(BotaoCompilacao b) {
    switch (b) {
    case BotaoCompilacao::compila:
        return nomes_form1::compila;
    case BotaoCompilacao::conecta:
        return nomes_form1::conecta_grava;
    case BotaoCompilacao::depuracao:
        return nomes_form1::depuracao;
    case BotaoCompilacao::simul:
        return nomes_form1::simul;
    }
    return {};
}

// Black for `preto` and for any value outside the enum.
QColor cor_de(CorRelatorio c) {
    switch (c) {
    case CorRelatorio::azul:
        return Qt::blue;
    case CorRelatorio::vermelho:
        return editor::qt::TForm3::vermelho;
    case CorRelatorio::preto:
        break;
    }
    return Qt::black;
}

} // namespace

LigacaoCompilacao::LigacaoCompilacao(editor::qt::TForm1& form1, editor::qt::TForm3& form3, Dialogs& dialogos,
                                     EstadoCompilacao estado, ToolRunner* runner)
    : QObject(&form1), form1_(form1), form3_(form3), dialogos_(dialogos), estado_(estado) {
    setObjectName(QStringLiteral("LigacaoCompilacao"));
    // Without a runner from the caller, one is owned here, and the driver is built on it.
    if (!runner) {
        runner_proprio_ = std::make_unique<QProcessToolRunner>();
        runner = runner_proprio_.get();
    }
    driver_ = std::make_unique<DriverCompilacao>(*runner, static_cast<VisorCompilacao&>(*this));
    // The timer stops before the caller's handler runs, so no tick reaches the driver after it
    // ends.
    driver_->ao_concluir = [this](const ConclusaoCompilacao& c) {
        timer_->stop();
        if (ao_concluir) ao_concluir(c);
    };

    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("TimerCompilacao"));
    timer_->setInterval(intervalo_progresso_ms);
    // Each timeout advances the driver by one step.
    connect(timer_, &QTimer::timeout, this, [this] { driver_->tick(); });

    // The grid's window emits its button clicks once the grid exists; before that "Compila" does nothing.
    connect(&form1_, &editor::qt::TForm1::botao_clicado, this, [this](const QString& nome) {
        if (nome == QLatin1String(nomes_form1::compila)) SpeedButton18Click();
    });

    // An edit that disables "Simul" while the tools run: the compile must not enable it again.
    simul_ = form1_.botao(nomes_form1::simul);
    // QPointer makes `simul_` null if the window deletes the button, which the destructor checks
    // before removing the filter.
    if (simul_) simul_->installEventFilter(this);
}

LigacaoCompilacao::~LigacaoCompilacao() {
    if (simul_) simul_->removeEventFilter(this);
    // The driver goes before the runner it uses.
    driver_.reset();
}

void LigacaoCompilacao::SpeedButton18Click() {
    // A click while a compile runs, or with no program, does nothing.
    if (driver_->executando() || !estado_.programa) return;
    PedidoCompilacao pedido;
    pedido.programa = estado_.programa;
    pedido.tipo_controlador = estado_.programa->tipo_controlador;
    if (estado_.dir_inicial) pedido.dir_inicial = *estado_.dir_inicial;
    // With no base directory, the initial one is used, or an empty path if neither is set.
    pedido.dir_base = estado_.dir_base ? *estado_.dir_base : pedido.dir_inicial;
    pedido.planilha = planilha;
    pedido.programas = programas;
    timer_->start();
    // The timer is stopped again when the driver refuses to start.
    if (!driver_->inicia(pedido)) timer_->stop();
    // Copied whatever `inicia` returned.
    if (estado_.modelo_compilado) *estado_.modelo_compilado = driver_->modelo_compilado();
    if (estado_.passo_progresso) *estado_.passo_progresso = driver_->passo_progresso();
}

bool LigacaoCompilacao::eventFilter(QObject* obj, QEvent* e) {
    // EnabledChange fires on both enable and disable: only a disable not made through habilita is
    // reported.
    if (obj == simul_ && e->type() == QEvent::EnabledChange && !mudando_botao_ && !simul_->isEnabled())
        driver_->simul_desabilitado();
    return QObject::eventFilter(obj, e);
}

void LigacaoCompilacao::habilita(BotaoCompilacao botao, bool habilitado) {
    // A button the window does not have is skipped. The flag brackets setEnabled so the event
    // filter ignores this change.
    if (QAbstractButton* b = form1_.botao(nome_botao(botao))) {
        mudando_botao_ = true;
        b->setEnabled(habilitado);
        mudando_botao_ = false;
    }
}

void LigacaoCompilacao::abre_status() {
    form3_.prepara_compilacao();
    // The stored position is reset along with the display before the window is shown.
    form3_.posicao_progresso = 0;
    form3_.show();
    form3_.raise();
}

void LigacaoCompilacao::fecha_status() {
    form3_.hide();
}

void LigacaoCompilacao::passo_concluido(int passo) {
    form3_.passo_concluido(passo, true);
}

void LigacaoCompilacao::progresso_maximo(int maximo) {
    form3_.define_maximo(maximo);
}

void LigacaoCompilacao::progresso(int posicao) {
    // The field and the bar are both set, so they stay equal.
    form3_.posicao_progresso = posicao;
    form3_.define_posicao(posicao);
}

void LigacaoCompilacao::memoria_util(long long bytes) {
    form3_.define_memoria_util(bytes);
}

void LigacaoCompilacao::memoria_programa(long long bytes, CorRelatorio cor) {
    form3_.define_memoria_programa(bytes, cor_de(cor));
}

void LigacaoCompilacao::memoria_dados(long long bytes) {
    form3_.define_memoria_dados(bytes);
}

void LigacaoCompilacao::memoria_usada(const std::string& texto) {
    form3_.define_memoria_usada(QString::fromStdString(texto));
}

void LigacaoCompilacao::resultado(const std::string& texto, CorRelatorio cor) {
    form3_.define_resultado(QString::fromStdString(texto), cor_de(cor));
}

// Also from a tool's end, when any window may be in use: the compile started from the main window.
void LigacaoCompilacao::mostra(const Mensagem& mensagem) {
    // The JanelaDaAcao stays in scope, tied to the main window, while the dialog is shown.
    const editor::qt::JanelaDaAcao acao(&form1_);
    dialogos_.mostra(mensagem);
}

} // namespace korvel::compiler::qt
