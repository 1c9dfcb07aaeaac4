#include "ide/editor/qt/dialogos_qt.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>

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

// A box or a file dialog stands over the window the user is working in (the main window when none of
// ours is active) and gives that window the keyboard back when it closes. Over the main window
// always, a box sent every other window behind it: the platform activates the box's parent.
class SobreJanelaAtiva {
public:
    explicit SobreJanelaAtiva(QWidget* padrao) : janela_(QApplication::activeWindow()) {
        const Qt::WindowType tipo = janela_ ? janela_->windowType() : Qt::Widget;
        if (!janela_ || tipo == Qt::Popup || tipo == Qt::ToolTip || tipo == Qt::SplashScreen)
            janela_ = padrao;
    }
    ~SobreJanelaAtiva() {
        if (!janela_ || !janela_->isVisible()) return;
        janela_->raise();
        janela_->activateWindow();
    }
    SobreJanelaAtiva(const SobreJanelaAtiva&) = delete;
    SobreJanelaAtiva& operator=(const SobreJanelaAtiva&) = delete;
    QWidget* pai() const { return janela_; }

private:
    QPointer<QWidget> janela_;
};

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

} // namespace

void DialogosQt::mostra(const Mensagem& m, Icone icone) {
    const std::string& titulo = m.caixa == TipoCaixa::aviso ? std::string() : m.titulo;
    if (m.caixa == TipoCaixa::pergunta) {
        (void)pergunta(m.texto, m.titulo, icone);
        return;
    }
    const SobreJanelaAtiva sobre(pai_);
    auto* caixa =
        new QMessageBox(icone_qt(icone != Icone::nenhum ? icone : m.icone), titulo_ou_aplicacao(titulo),
                        texto_caixa(m.texto), QMessageBox::Ok, sobre.pai());
    caixa->setWindowModality(Qt::ApplicationModal);
    executa(caixa);
}

bool DialogosQt::pergunta(const std::string& texto, const std::string& titulo, Icone icone) {
    const SobreJanelaAtiva sobre(pai_);
    auto* caixa = new QMessageBox(icone_qt(icone), titulo_ou_aplicacao(titulo), texto_caixa(texto),
                                  QMessageBox::Yes | QMessageBox::No, sobre.pai());
    caixa->setWindowModality(Qt::ApplicationModal);
    caixa->setDefaultButton(QMessageBox::Yes);
    return executa(caixa) == QMessageBox::Yes;
}

bool DialogosQt::confirma(const std::string& texto, const std::string& titulo, Icone icone) {
    const SobreJanelaAtiva sobre(pai_);
    auto* caixa = new QMessageBox(icone_qt(icone), titulo_ou_aplicacao(titulo), texto_caixa(texto),
                                  QMessageBox::Ok | QMessageBox::Cancel, sobre.pai());
    caixa->setWindowModality(Qt::ApplicationModal);
    caixa->setDefaultButton(QMessageBox::Ok);
    return executa(caixa) == QMessageBox::Ok;
}

std::optional<std::string> DialogosQt::arquivo_abrir(const std::string& pasta, const std::string& filtro,
                                                     const std::string& sufixo) {
    const SobreJanelaAtiva sobre(pai_);
    auto* d =
        new QFileDialog(sobre.pai(), QString(), QString::fromStdString(pasta), filtro_qt(filtro, sufixo));
    d->setAcceptMode(QFileDialog::AcceptOpen);
    d->setFileMode(QFileDialog::ExistingFile);
    d->setDefaultSuffix(QString::fromStdString(sufixo));
    return escolhido(d);
}

std::optional<std::string> DialogosQt::arquivo_salvar(const std::string& pasta, const std::string& filtro,
                                                      const std::string& sufixo) {
    const SobreJanelaAtiva sobre(pai_);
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
