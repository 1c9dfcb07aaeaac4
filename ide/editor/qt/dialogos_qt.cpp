#include "ide/editor/qt/dialogos_qt.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <vector>

namespace korvel::editor::qt {
namespace {

QMessageBox::Icon icone_qt(Icone i) {
    switch (i) {
    case Icone::pergunta:
        return QMessageBox::Question;
    case Icone::erro:
        return QMessageBox::Critical;
    case Icone::informacao:
        return QMessageBox::Information;
    case Icone::nenhum:
        break;
    }
    return QMessageBox::NoIcon;
}

QString titulo_ou_aplicacao(const std::string& titulo) {
    return QString::fromStdString(titulo.empty() ? std::string(titulo_aplicacao) : titulo);
}

// The program's texts mark line breaks with a lone CR.
QString texto_caixa(const std::string& texto) {
    QString t = QString::fromStdString(texto);
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QChar(u'\r'), QChar(u'\n'));
    return t;
}

// "LD" becomes "LD (*.LD)"; a filter already written in Qt's form is kept.
QString filtro_qt(const std::string& filtro, const std::string& sufixo) {
    const QString f = QString::fromStdString(filtro);
    if (f.contains(u'(')) return f;
    const QString s = QString::fromStdString(sufixo.empty() ? filtro : sufixo);
    return f + QStringLiteral(" (*.") + s + QStringLiteral(")");
}

// Runs a dialog made over the window in use, which may go while the dialog runs (and take it along).
int executa(QDialog* d) {
    QPointer<QDialog> dialogo(d);
    const int r = d->exec();
    delete dialogo.data();
    return r;
}

std::optional<std::string> escolhido(QFileDialog* d) {
    QPointer<QFileDialog> dialogo(d);
    std::optional<std::string> nome;
    if (d->exec() == QDialog::Accepted && dialogo && !dialogo->selectedFiles().isEmpty())
        nome = dialogo->selectedFiles().constFirst().toStdString();
    delete dialogo.data();
    return nome;
}

// The windows named by the JanelaDaAcao alive now, innermost last.
std::vector<QPointer<QWidget>>& janelas_nomeadas() {
    static std::vector<QPointer<QWidget>> v;
    return v;
}

QWidget* janela_nomeada() {
    const auto& v = janelas_nomeadas();
    if (v.empty() || !v.back() || !v.back()->isVisible()) return nullptr;
    return v.back();
}

// The window the user works in: the active one, the main window when none of ours is.
QWidget* janela_em_uso(QWidget* padrao) {
    QWidget* w = QApplication::activeWindow();
    const Qt::WindowType tipo = w ? w->windowType() : Qt::Widget;
    if (!w || tipo == Qt::Popup || tipo == Qt::ToolTip || tipo == Qt::SplashScreen) return padrao;
    return w;
}

} // namespace

JanelaDaAcao::JanelaDaAcao(QWidget* janela) {
    janelas_nomeadas().emplace_back(janela);
}

JanelaDaAcao::~JanelaDaAcao() {
    janelas_nomeadas().pop_back();
}

// A dialog stands over the action's window and gives it the keyboard back when it closes. Over any
// other window it would bring that one to the front: the platform activates a dialog's parent.
class DialogosQt::SobreJanela {
public:
    explicit SobreJanela(DialogosQt& d) : dialogos_(d), janela_(d.janela_da_acao()) { ++dialogos_.abertos_; }
    ~SobreJanela() {
        dialogos_.dialogo_fechado();
        if (!janela_ || !janela_->isVisible()) return;
        janela_->raise();
        // Its own tool windows stay in front of it, as a window manager keeps them.
        for (QWidget* w : janela_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->isWindow() && w->windowType() == Qt::Tool && w->isVisible()) w->raise();
        janela_->activateWindow();
    }
    SobreJanela(const SobreJanela&) = delete;
    SobreJanela& operator=(const SobreJanela&) = delete;
    QWidget* pai() const { return janela_; }

private:
    DialogosQt& dialogos_;
    QPointer<QWidget> janela_;
};

QWidget* DialogosQt::janela_da_acao() {
    if (QWidget* w = janela_nomeada()) return w;
    if (!janela_acao_ || !janela_acao_->isVisible()) janela_acao_ = janela_em_uso(pai_);
    return janela_acao_;
}

// The action ends when the event loop takes the next event with none of our dialogs open; until
// then its later dialogs keep its window. A dialog's own loop takes events too, so each close
// posts the check afresh.
void DialogosQt::dialogo_fechado() {
    if (--abertos_ > 0) return;
    QTimer::singleShot(0, &contexto_, [this] {
        if (abertos_ == 0) janela_acao_.clear();
    });
}

void DialogosQt::mostra(const Mensagem& m, Icone icone) {
    const std::string& titulo = m.caixa == TipoCaixa::aviso ? std::string() : m.titulo;
    if (m.caixa == TipoCaixa::pergunta) {
        (void)pergunta(m.texto, m.titulo, icone);
        return;
    }
    const SobreJanela sobre(*this);
    auto* caixa =
        new QMessageBox(icone_qt(icone != Icone::nenhum ? icone : m.icone), titulo_ou_aplicacao(titulo),
                        texto_caixa(m.texto), QMessageBox::Ok, sobre.pai());
    caixa->setWindowModality(Qt::ApplicationModal);
    executa(caixa);
}

bool DialogosQt::pergunta(const std::string& texto, const std::string& titulo, Icone icone) {
    const SobreJanela sobre(*this);
    auto* caixa = new QMessageBox(icone_qt(icone), titulo_ou_aplicacao(titulo), texto_caixa(texto),
                                  QMessageBox::Yes | QMessageBox::No, sobre.pai());
    caixa->setWindowModality(Qt::ApplicationModal);
    caixa->setDefaultButton(QMessageBox::Yes);
    return executa(caixa) == QMessageBox::Yes;
}

bool DialogosQt::confirma(const std::string& texto, const std::string& titulo, Icone icone) {
    const SobreJanela sobre(*this);
    auto* caixa = new QMessageBox(icone_qt(icone), titulo_ou_aplicacao(titulo), texto_caixa(texto),
                                  QMessageBox::Ok | QMessageBox::Cancel, sobre.pai());
    caixa->setWindowModality(Qt::ApplicationModal);
    caixa->setDefaultButton(QMessageBox::Ok);
    return executa(caixa) == QMessageBox::Ok;
}

std::optional<std::string> DialogosQt::arquivo_abrir(const std::string& pasta, const std::string& filtro,
                                                     const std::string& sufixo) {
    const SobreJanela sobre(*this);
    auto* d =
        new QFileDialog(sobre.pai(), QString(), QString::fromStdString(pasta), filtro_qt(filtro, sufixo));
    d->setAcceptMode(QFileDialog::AcceptOpen);
    d->setFileMode(QFileDialog::ExistingFile);
    d->setDefaultSuffix(QString::fromStdString(sufixo));
    return escolhido(d);
}

std::optional<std::string> DialogosQt::arquivo_salvar(const std::string& pasta, const std::string& filtro,
                                                      const std::string& sufixo) {
    const SobreJanela sobre(*this);
    auto* d =
        new QFileDialog(sobre.pai(), QString(), QString::fromStdString(pasta), filtro_qt(filtro, sufixo));
    d->setAcceptMode(QFileDialog::AcceptSave);
    d->setFileMode(QFileDialog::AnyFile);
    // The editor overwrites without asking: the save is a plain "Salvar Como..." every time.
    d->setOption(QFileDialog::DontConfirmOverwrite);
    d->setDefaultSuffix(QString::fromStdString(sufixo));
    return escolhido(d);
}

} // namespace korvel::editor::qt
