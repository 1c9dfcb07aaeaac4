/*
 * Turns the effects reported by ConectaGrava and RecuperaFirmware into changes on the main window,
 * the status window and the recovery wizard, and drives the timers those two depend on. GravacaoQt
 * runs one sequencer step on each single-shot Timer5 timeout, then re-arms it from
 * proximo_prazo(). TForm6 starts or stops Timer3 after each effect to match rf_.timer3_ativo().
 * Both own an AndamentoFerramenta that moves the status bar while a tool runs. Message boxes and
 * the model dialog are posted through a zero-delay timer, so they open only after the step that
 * asked for them has returned.
 */
#include "ide/link/qt/grava_qt.h"

#include "ide/compiler/driver.h"
#include "ide/compiler/ferramentas.h"
#include "ide/editor/qt/dialogos_qt.h"
#include "ide/editor/qt/nomes_form1.h"
#include "ide/link/qt/nomes_form6.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QGroupBox>
#include <QVBoxLayout>

#include <chrono>

namespace korvel::link::qt {

namespace nomes_form1 = editor::qt::nomes_form1;

namespace {

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// Controls are found by their design name; a name that matches no label or button is skipped
// without error.
void define_rotulo(editor::qt::TForm1& form1, const char* nome, const std::string& texto) {
    if (QLabel* l = form1.rotulo(QString::fromLatin1(nome))) l->setText(q(texto));
}

void habilita(editor::qt::TForm1& form1, const char* nome, bool sim) {
    if (QAbstractButton* b = form1.botao(QString::fromLatin1(nome))) b->setEnabled(sim);
}

// Milliseconds on the monotonic clock, which rearma() compares with the sequencer's deadline.
std::int64_t agora_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

AndamentoFerramenta::AndamentoFerramenta(editor::qt::TForm3& form3, std::function<bool()> rodando,
                                         std::function<int()> intervalo, std::function<int()> passo, QObject* pai)
    : QObject(pai), form3_(form3), rodando_(std::move(rodando)), intervalo_(std::move(intervalo)),
      passo_(std::move(passo)), timer_(new QTimer(this)) {
    timer_->setObjectName(QStringLiteral("TimerEsperaFerramenta"));
    // Each tick checks the tool first. Once the tool has ended, the timer stops itself, so a later
    // verifica() can start it again for the next tool.
    connect(timer_, &QTimer::timeout, this, [this] {
        if (!rodando_()) {
            timer_->stop();
            return;
        }
        QProgressBar* barra = form3_.barra();
        form3_.define_posicao(compiler::avanca_barra(barra->value(), passo_(), barra->maximum()));
    });
}

void AndamentoFerramenta::verifica() {
    // An active timer is left alone, so the verifica() that comes with every effect does not keep
    // resetting its interval.
    if (!rodando_() || timer_->isActive()) return;
    timer_->start(intervalo_());
}

void aplica_status(editor::qt::TForm3& form3, const std::optional<bool>& visivel,
                   const std::optional<std::string>& legenda, const std::optional<int>& maximo,
                   const std::optional<int>& posicao) {
    if (legenda) {
        // The caption picks which preparation to run, and any other caption prepares nothing.
        // Maximum and position are applied after the preparation, so they override what it set,
        // and visibility comes last. A "STATUS - Gravação" caption with no maximum prepares with
        // 0.
        if (*legenda == "STATUS - Gravação")
            form3.prepara_gravacao_programa(maximo.value_or(0));
        else if (*legenda == "STATUS - Gravando Firmware")
            form3.prepara_gravando_firmware();
        else if (*legenda == "STATUS - Gravação Firmware")
            form3.prepara_gravacao_firmware();
    }
    if (maximo) form3.define_maximo(*maximo);
    if (posicao) form3.define_posicao(*posicao);
    if (visivel) form3.setVisible(*visivel);
}

GravacaoQt::GravacaoQt(ConectaGrava& cg, editor::qt::TForm1& form1, editor::qt::TForm3& form3,
                       Dialogs& dialogos)
    : cg_(cg), form1_(form1), form3_(form3), dialogos_(dialogos),
      timer_(form1.timer(QLatin1String(editor::qt::nomes_form1::timer_gravacao))),
      andamento_(new AndamentoFerramenta(
          form3, [this] { return cg_.ferramenta_rodando(); }, [this] { return cg_.intervalo_ferramenta_ms(); },
          [this] {
              // A null passo_progresso in the context falls back to passo_progresso_gravacao.
              const int* p = cg_.contexto().passo_progresso;
              return p ? *p : passo_progresso_gravacao;
          },
          this)) {
    // The window's Timer5, armed for each deadline the write has next.
    timer_->setSingleShot(true);
    // Deadlines are in milliseconds, and a precise timer keeps each step close to its due time.
    timer_->setTimerType(Qt::PreciseTimer);
    // After each step the next deadline is read again, because the step may have moved it or
    // cleared it.
    connect(timer_, &QTimer::timeout, this, [this] {
        cg_.passo();
        rearma();
    });
    cg_.ao_efeito = [this](const EfeitosGravacao& e) { aplica(e); };
    cg_.ao_mudar_prazo = [this] { rearma(); };
}

void GravacaoQt::rearma() {
    andamento_->verifica();
    // timer_ is a QPointer to the window's timer. If that timer is already destroyed, only the
    // tool progress is still checked.
    if (!timer_) return;
    const auto p = cg_.proximo_prazo();
    if (!p) {
        timer_->stop();
        return;
    }
    // A deadline already past is clamped to 0 ms, so the step runs on the next loop turn. With a
    // deadline of 1000 and now at 1250 the delay is 0; with now at 900 it is 100 ms.
    timer_->start(static_cast<int>(std::max<std::int64_t>(0, *p - agora_ms())));
}

void GravacaoQt::aplica(const EfeitosGravacao& e) {
    if (e.label2) define_rotulo(form1_, nomes_form1::status_conexao, *e.label2);
    if (e.label11) form1_.define_status_modelo(q(*e.label11), Qt::black);
    if (e.grava_habilitado) habilita(form1_, nomes_form1::conecta_grava, *e.grava_habilitado);
    if (e.depuracao_habilitada) habilita(form1_, nomes_form1::depuracao, *e.depuracao_habilitada);
    aplica_status(form3_, e.status_visivel, e.status_legenda, e.progresso_maximo, e.progresso_posicao);
    // Boxes and the modal dialog after the step that raised them, never inside it.
    const auto mensagens = e.mensagens;
    const bool dialogo = e.mostra_dialogo_modelo;
    const bool reboot = e.aguarde_reboot;
    const bool frente = e.traz_para_frente;
    const bool pergunta = e.pergunta_modbus_usb;
    if (!mensagens.empty() || dialogo || reboot || pergunta) {
        QTimer::singleShot(0, this, [this, mensagens, dialogo, reboot, frente, pergunta] {
            // The write started from the main window, whatever window is in use by now.
            const editor::qt::JanelaDaAcao acao(&form1_);
            if (frente) {
                form1_.raise();
                form1_.activateWindow();
            }
            for (const Mensagem& m : mensagens)
                dialogos_.mostra(m);
            if (dialogo && mostra_dialogo_modelo) mostra_dialogo_modelo();
            if (reboot) {
                dialogos_.mostra({"Aguarde Reboot!", ""});
                // The sequencer hears of the reboot only after the user has closed the "Aguarde
                // Reboot!" box.
                cg_.reboot_confirmado();
            }
            if (pergunta)
                cg_.resposta_modbus_usb(dialogos_.confirma("Ativa ModBUS USB?", "Korvel1", Icone::pergunta));
            // The dialogs and answers may have changed the next deadline, so Timer5 is armed again
            // after them.
            rearma();
        });
    }
    // Also armed at once, for effects that open no box.
    rearma();
}

TForm6::TForm6(RecuperaFirmware& rf, editor::qt::TForm1& form1, editor::qt::TForm3& form3, Dialogs& dialogos,
               QWidget* pai)
    : QDialog(pai), rf_(rf), form1_(form1), form3_(form3), dialogos_(dialogos), botao_(new QPushButton(this)),
      timer3_(new QTimer(this)),
      andamento_(new AndamentoFerramenta(
          form3, [this] { return rf_.ferramenta_rodando(); }, [this] { return rf_.intervalo_ferramenta_ms(); },
          [this] {
              const int* p = rf_.contexto().passo_progresso;
              // Unlike GravacaoQt, a null step here falls back to the compilation step.
              return p ? *p : compiler::passo_progresso_compilacao;
          },
          this)) {
    setObjectName(nomes_form6::janela);
    setWindowTitle(QStringLiteral("Recupera Firmware"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    auto* grupo = new QGroupBox(QStringLiteral("Passo ->"), this);
    grupo->setObjectName(nomes_form6::grupo_passos);
    auto* v = new QVBoxLayout(grupo);
    static const char* const textos[6] = {
        "1 - Verifique se o cabo de comunicação do KORVEL está conectado no PC",
        "2 - Desligue o KORVEL da Fonte de Alimentação",
        "3 - Clique no Botão Conectar",
        "4 - Ligue o KORVEL na fonte de alimentação",
        "5 - Clique no Botão Atualiza Firmware",
        "6 - Aguarde a gravação terminar",
    };
    for (int i = 0; i < 6; ++i) {
        auto* l = new QLabel(QString::fromUtf8(textos[i]), grupo);
        l->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        v->addWidget(l);
        // Kept in order so aplica() can index steps 0..5 and passo(n) can map n = 1..6.
        passos_[static_cast<std::size_t>(i)] = l;
    }
    botao_->setObjectName(nomes_form6::botao);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grupo);
    layout->addWidget(botao_);
    timer3_->setObjectName(nomes_form6::timer_gravacao);
    timer3_->setInterval(intervalo_timer3_ms);
    connect(timer3_, &QTimer::timeout, this, [this] { rf_.Timer3Timer(); });
    connect(botao_, &QPushButton::clicked, this, [this] { rf_.Button1Click(); });
    rf_.ao_efeito = [this](const EfeitosRecuperacao& e) { aplica(e); };
}

void TForm6::closeEvent(QCloseEvent* e) {
    // When aplica() itself closes the wizard, the recovery has already run FormClose()
    // (Button1Click case 5). The flag keeps it from running twice, while a close from the title
    // bar still reaches it.
    if (!fechando_) rf_.FormClose();
    QDialog::closeEvent(e);
}

void TForm6::aplica(const EfeitosRecuperacao& e) {
    if (e.passos) {
        // Exactly six entries are read, one per label. A red step is also enabled by marca(), and
        // a step turned black keeps its enabled state.
        for (std::size_t i = 0; i < 6; ++i) {
            const PassoAssistente& p = (*e.passos)[i];
            passos_[i]->setStyleSheet(p.vermelho ? QStringLiteral("color: red")
                                                 : QStringLiteral("color: black"));
            passos_[i]->setEnabled(p.habilitado);
        }
    }
    if (e.botao_texto) botao_->setText(q(*e.botao_texto));
    if (e.botao_habilitado) botao_->setEnabled(*e.botao_habilitado);
    if (e.label2) define_rotulo(form1_, nomes_form1::status_conexao, *e.label2);
    if (e.depuracao_habilitada) habilita(form1_, nomes_form1::depuracao, *e.depuracao_habilitada);
    aplica_status(form3_, e.status_visivel, e.status_legenda, e.progresso_maximo, e.progresso_posicao);
    // Timer3 simply follows the recovery's flag: it is started only when not yet running, so its
    // interval is not reset, and stopped when the flag is off.
    if (rf_.timer3_ativo() && !timer3_->isActive()) timer3_->start();
    if (!rf_.timer3_ativo()) timer3_->stop();
    andamento_->verifica();
    // Show is applied before hide, so an effect that carries both leaves the wizard hidden.
    if (e.mostra) show();
    if (e.esconde) hide();
    if (e.fecha) {
        // Set only for the duration of close(), which calls closeEvent() synchronously.
        fechando_ = true;
        close();
        fechando_ = false;
    }
    const auto mensagens = e.mensagens;
    if (!mensagens.empty())
        QTimer::singleShot(0, this, [this, mensagens] {
            // The boxes belong to the wizard, not to whatever window has focus when they open.
            const editor::qt::JanelaDaAcao acao(this);
            for (const Mensagem& m : mensagens)
                dialogos_.mostra(m);
        });
}

} // namespace korvel::link::qt
